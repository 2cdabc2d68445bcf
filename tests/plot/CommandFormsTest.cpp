// Command forms of the three plotter languages, the arc rewrite of the spool and the plot-file stream.
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "CommandTable.h"
#include "ErrorCodes.h"
#include "FileIO.h"
#include "HostSuites.h"
#include "PlotTestSupport.h"
#include "SpoolReader.h"
#include "TestSettings.h"

class CommandForms : public PlotTest {
protected:
    void SetLanguage(const char* tag) { UseCommandLanguage(tag); }
    std::string Format(int row, ...) {
        char out[256];
        va_list args;
        va_start(args, row);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        int n = std::vsnprintf(out, sizeof out, CommandTbl(row), args);
#pragma GCC diagnostic pop
        va_end(args);
        return std::string(out, (size_t)n);
    }
    void Spool(const std::string& text) { ASSERT_EQ(WritePlotData(text.data(), (long)text.size()), 0); }
    std::string SpoolContent() {
        long size = 0;
        GetSpoolSize(&size);
        RewindSpoolFile();
        std::string all((size_t)size, '\0');
        long count = 0;
        if (size > 0) ReadPlotData(all.data(), size, &count);
        all.resize((size_t)count);
        return all;
    }
};

// Each language's form of the commands the engine sends most, written out by hand from the table.
TEST_F(CommandForms, RowsFormatInEachLanguage) {
    struct Case {
        const char* language;
        std::string initialise, penUp, penDown, sheet, terminator, tool, penUpBare, arc;
    };
    const Case cases[] = {
        {"<TPL-IIc>", "IN;IP0,0,1,1;", "PU10.00,-2.50;", "PD0.13,7.00;", "OH;", ";", "SP3;", "PU;",
         "ZC1.00,2.00,3.00,4.00;"},
        {"<HP-GL>", "IN;IP0,0,1,1;", "PU10.00,-2.50;", "PD0.13,7.00;", "OH;", ";", "SP3;", "PU;",
         "ZC1.00,2.00,3.00,4.00;"},
        {"<TPL-Ic>", "=\x03\x03", "M10.00,-2.50\x03", "D0.13,7.00\x03", "=\r\rU", "\x03", "", "O0,0\x03",
         "*-1,1.00,2.00,3.00,4.00,5.00,6.00\x03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetLanguage(c.language);
        EXPECT_TRUE(SameBytes(Format(kCmdInitialize), c.initialise));
        EXPECT_TRUE(SameBytes(Format(kCmdPenUpMove, 10.0, -2.5), c.penUp));
        EXPECT_TRUE(SameBytes(Format(kCmdPenDownMove, 0.126, 7.0), c.penDown));
        EXPECT_TRUE(SameBytes(Format(kCmdSheetQuery), c.sheet));
        EXPECT_TRUE(SameBytes(Format(kCmdTerminator), c.terminator));
        EXPECT_TRUE(SameBytes(Format(kCmdTool, 3), c.tool));
        EXPECT_TRUE(SameBytes(Format(kCmdPenUp), c.penUpBare));
        if (std::strcmp(c.language, "<TPL-Ic>") == 0)
            EXPECT_TRUE(SameBytes(Format(kCmdArc, -1, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0), c.arc));
        else
            EXPECT_TRUE(SameBytes(Format(kCmdArc, 1.0, 2.0, 3.0, 4.0), c.arc));
    }
}

TEST_F(CommandForms, PrintCutFramesAreFourRawBytesAndEveryRowEndsWithItsTerminator) {
    EXPECT_EQ(std::string(commandTbl[kCmdPrintCutBegin][0], 4), std::string("GT\x01\x80", 4));
    EXPECT_EQ(std::string(commandTbl[kCmdPrintCutEnd][0], 4), std::string("GT\x01\x00", 4));
    for (int row = 0; row < kCommandCount; row++) {
        SCOPED_TRACE(row);
        std::string c0 = commandTbl[row][0], c1 = commandTbl[row][1];
        // Row 34 is a fixed text that is never sent; rows 60 and 61 are raw frames; row 6 of
        // TPL-Ic is the sheet query without a terminator.
        if (row != 34 && row != 60 && row != 61) {
            EXPECT_EQ(c0.back(), ';');
        }
        if (!c1.empty() && row != 6) {
            EXPECT_EQ(c1.back(), '\x03');
        }
    }
}

// The worked examples of the arc rewrite.
TEST_F(CommandForms, ArcRecordsBecomeArcsOfTheLanguage) {
    struct Case {
        const char* language;
        std::string spool, expected;
    };
    const Case cases[] = {
        {"<TPL-IIc>", "PU1.00,2.00;ZCAA1,0.0,0.0,5.0,5.0,10.0,0.0,5.0,0.0;", "PU1.00,2.00;ZC5.00,5.00,10.00,0.00;"},
        {"<TPL-IIc>", "ZCAA1,10.0,0.0,0.0,0.0,10.0,0.0,5.0,0.0;", "AA5.00,0.00,360.00;"},
        {"<TPL-Ic>", "ZCAA-1,0.0,0.0,5.0,5.0,10.0,0.0,5.0,0.0\x03", "*-1,0.00,0.00,10.00,0.00,5.00,0.00\x03"},
        // Two records in a row, then a command: each record is written once, in order.
        {"<TPL-IIc>", "ZCAA1,0,0,1,1,2,0,1,0;ZCAA1,2,0,3,1,4,0,3,0;PU;",
         "ZC1.00,1.00,2.00,0.00;ZC3.00,1.00,4.00,0.00;PU;"},
        // A spool without records comes back byte for byte, also a last command without terminator.
        {"<TPL-IIc>", "PU1.00,2.00;SP3;VS30,3;PD5.00,5.00", "PU1.00,2.00;SP3;VS30,3;PD5.00,5.00"},
        {"<TPL-Ic>", "=\x03\x03M1.00,2.00\x03O0,0\x03", "=\x03\x03M1.00,2.00\x03O0,0\x03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(simplot::ReadableBytes(c.spool));
        SetLanguage(c.language);
        ASSERT_EQ(OpenSpoolFile(), 0);
        Spool(c.spool);
        ASSERT_EQ(JoinArcCommand(), 0);
        EXPECT_TRUE(SameBytes(SpoolContent(), c.expected));
        CloseSpoolFile();
        EXPECT_TRUE(TemporaryFiles().empty()) << "the old and the rewritten spool are both removed";
    }
}

// A spool longer than the reading window, with records across the window's refills.
TEST_F(CommandForms, ArcRewriteAcrossManyWindows) {
    ASSERT_EQ(OpenSpoolFile(), 0);
    std::string expected;
    for (int i = 0; i < 400; i++) {
        Spool("PD" + std::to_string(i) + ".00,1.00;");
        expected += "PD" + std::to_string(i) + ".00,1.00;";
        Spool("ZCAA1,0.0,0.0," + std::to_string(i) + ".25,1.0,2.0,0.0,1.0,0.0;");
        expected += "ZC" + std::to_string(i) + ".25,1.00,2.00,0.00;";
    }
    ASSERT_EQ(JoinArcCommand(), 0);
    EXPECT_TRUE(SameBytes(SpoolContent(), expected));
    CloseSpoolFile();
}

TEST_F(CommandForms, ArcRewriteKeepsTheCallersLocale) {
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = before ? before : "C";
    ASSERT_EQ(OpenSpoolFile(), 0);
    Spool("ZCAA1,0.0,0.0,5.0,5.0,10.0,0.0,5.0,0.0;");
    ASSERT_EQ(JoinArcCommand(), 0);
    EXPECT_EQ(saved, std::setlocale(LC_NUMERIC, nullptr));
    CloseSpoolFile();
}

TEST_F(CommandForms, FailedArcRewriteKeepsTheOldSpool) {
    ASSERT_EQ(OpenSpoolFile(), 0);
    Spool("PU1.00,2.00;ZCAA1,0.0,0.0,5.0,5.0,10.0,0.0,5.0,0.0;");
    sAIFolders = nullptr;  // no temporary folder for the rewritten copy
    EXPECT_EQ(JoinArcCommand(), kUnknownErr);
    EXPECT_TRUE(SameBytes(SpoolContent(), "PU1.00,2.00;ZCAA1,0.0,0.0,5.0,5.0,10.0,0.0,5.0,0.0;"));
    CloseSpoolFile();
    EXPECT_TRUE(TemporaryFiles().empty());
}

// The reader hands out every command whole, in order, across the window's refills; a command of the
// longest size sits anywhere against the window's end.
TEST_F(CommandForms, SpoolReaderHandsOutWholeCommandsAcrossRefills) {
    struct Case {
        const char* name;
        char terminator;
        std::vector<std::string> commands;
    };
    std::vector<std::string> mixed;
    for (int i = 0; i < 300; i++) {
        // Lengths 9 to kSpoolCommandMax, so that commands straddle every refill point.
        const size_t length = 9 + (size_t)(i * 37) % (size_t)(kSpoolCommandMax - 8);
        std::string command = "PD" + std::to_string(i) + ",";
        command.resize(length - 1, '7');
        mixed.push_back(command + ";");
    }
    std::vector<std::string> etx;
    for (int i = 0; i < 200; i++) etx.push_back("D" + std::to_string(i) + ".00,1.00\x03");
    const Case cases[] = {
        {"empty spool", ';', {}},
        {"one command", ';', {"PU1.00,2.00;"}},
        {"mixed lengths", ';', mixed},
        {"TPL-Ic terminator", '\x03', etx},
        {"no terminator at the end", ';', {"PU1.00,2.00;", "PD3.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(OpenSpoolFile(), 0);
        std::string all;
        for (const std::string& command : c.commands) {
            Spool(command);
            all += command;
        }
        SpoolCommandReader reader(c.terminator);
        ASSERT_EQ(reader.Start(), 0);
        EXPECT_EQ(reader.Size(), (long)all.size());
        std::vector<std::string> read;
        int refills = 0;
        for (;;) {
            SpoolCommand command;
            ASSERT_EQ(reader.Next(&command), 0);
            if (command.length == 0) break;
            if (command.refilled) refills++;
            read.emplace_back(command.text, (size_t)command.length);
            ASSERT_LE(read.size(), c.commands.size()) << "more commands than were spooled";
        }
        EXPECT_EQ(read, c.commands);
        EXPECT_EQ(reader.Consumed(), (long)all.size());
        // Each refill brings at most a window's worth of new bytes.
        EXPECT_GE(refills, (long)all.size() / kSpoolWindowSize);
        if (!all.empty()) {
            EXPECT_GE(refills, 1);
        }
        CloseSpoolFile();
    }
}

// A small job through the whole road: commands formatted from the table into the spool, arcs
// rewritten, the spool read back and sent to the plot file; compared with hand-written streams.
TEST_F(CommandForms, SpoolToPlotFileMatchesTheGoldenStream) {
    struct Case {
        const char* language;
        const char* golden;
    };
    const Case cases[] = {
        {"<TPL-IIc>", "stream-tpl2c.txt"}, {"<HP-GL>", "stream-hpgl.txt"}, {"<TPL-Ic>", "stream-tpl1c.bin"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetLanguage(c.language);
        g->outputToFile = true;
        g->useOutputFileName = true;
        ASSERT_EQ(OpenFileOutFile(), 0);
        ASSERT_EQ(OpenSpoolFile(), 0);
        Spool(Format(kCmdPenUpMove, 1.0, 2.0));
        Spool(Format(kCmdPenDownMove, 100.5, 2.0));
        Spool(Format(kCmdPenDown));
        Spool(Format(kCmdArcRecord, 1, 100.5, 2.0, 150.5, 52.0, 200.5, 2.0, 150.5, 2.0));
        Spool(Format(kCmdArcRecord, 1, 200.5, 2.0, 100.5, 2.0, 200.5, 2.0, 150.5, 2.0));
        Spool(Format(kCmdPenUp));
        ASSERT_EQ(JoinArcCommand(), 0);
        std::string init = Format(kCmdInitialize);
        ASSERT_EQ(PlotDataOut((long)init.size(), init.data(), 0), 0);
        long size = 0;
        GetSpoolSize(&size);
        RewindSpoolFile();
        char chunk[16];  // small reads: the stream must not depend on how it is cut
        long count = 0;
        while (ReadPlotData(chunk, sizeof chunk, &count) == 0) ASSERT_EQ(PlotDataOut(count, chunk, 1), 0);
        ASSERT_EQ(PlotDataOut(0, nullptr, 0), 0);
        CloseSpoolFile();
        CloseFileOutFile();
        EXPECT_TRUE(SameBytes(ReadWholeFile(g->outputFileName),
                              ReadWholeFile(std::string(VELOSTA_PLOT_GOLDEN_DIR) + "/" + c.golden)));
        std::remove(g->outputFileName);
    }
}

// The table's forms are written without printf: the text is printf's to the byte for the values a job
// gives (rounding ties, negatives that round to zero, large and tiny values, nan), a short "%hd" wraps as
// printf's does, a text that does not fit is refused whole, and a form outside the table's goes to printf.
TEST(CommandFormat, TableFormsWriteWhatPrintfWrites) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> anywhere(-2e5, 2e5);
    std::vector<double> reals = {0.0,
                                 -0.0,
                                 0.125,
                                 0.375,
                                 2.5,
                                 -2.5,
                                 1.005,
                                 -0.001,
                                 0.004999,
                                 1e300,
                                 -1e-300,
                                 NAN,
                                 INFINITY,
                                 -INFINITY,
                                 144566.92,
                                 404.0,
                                 0.35277777777777775};
    for (int k = 0; k < 20000; ++k) {
        reals.push_back(anywhere(random));
        reals.push_back((float)anywhere(random));
        reals.push_back((double)((int64_t)(random() % 400001) - 200000) / 8);
    }
    const int wholes[] = {0, -1, 7, 32767, 32768, 70000, -70000, INT32_MAX, INT32_MIN};
    char fast[512], slow[512];
    for (size_t k = 0; k + 8 < reals.size(); ++k) {
        const double* x = &reals[k];
        const int w = wholes[k % (sizeof wholes / sizeof wholes[0])];
        FormatCommand(fast, sizeof fast, "PU%.2f,%.2f;", x[0], x[1]);
        std::snprintf(slow, sizeof slow, "PU%.2f,%.2f;", x[0], x[1]);
        ASSERT_STREQ(fast, slow);
        FormatCommand(fast, sizeof fast, "ZCAA%d,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf;", w, x[0], x[1], x[2], x[3], x[4],
                      x[5], x[6], x[7]);
        std::snprintf(slow, sizeof slow, "ZCAA%d,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf;", w, x[0], x[1], x[2], x[3], x[4],
                      x[5], x[6], x[7]);
        ASSERT_STREQ(fast, slow);
        FormatCommand(fast, sizeof fast, "JS%.0f,%.0f,%hd;ZD0,%.1f;M%f", x[2], x[3], w, x[4], x[5]);
        std::snprintf(slow, sizeof slow, "JS%.0f,%.0f,%hd;ZD0,%.1f;M%f", x[2], x[3], (short)w, x[4], x[5]);
        ASSERT_STREQ(fast, slow);
    }
    char small[8] = "xxxxxxx";
    EXPECT_EQ(FormatCommand(small, sizeof small, "PU%.2f,%.2f;", 404.0, 404.0), -1);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(FormatCommand(small, sizeof small, "PU%d;", 4242), 7);
    EXPECT_STREQ(small, "PU4242;");
    EXPECT_EQ(FormatCommand(fast, sizeof fast, "%s|%5.1f|%x", "text", 2.25, 255u), 13);
    EXPECT_STREQ(fast, "text|  2.2|ff");
}

// A row of two values taken apart once writes what printf writes, for the rows of that shape in both
// languages and for others (handed to the general writer), for the values a job gives and those the short
// writer refuses, in a room that fits the text exactly and one byte short.
TEST(CommandFormat, TwoValueFormsWriteWhatPrintfWrites) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> anywhere(-2e5, 2e5);
    std::vector<double> reals = {0.0, -0.0, 0.125, -0.004999, 2.5, 1.005, 1e10, -1e300, NAN, INFINITY, 0.1, 144566.92};
    for (int k = 0; k < 3000; ++k) {
        reals.push_back((float)anywhere(random));
        reals.push_back(anywhere(random));
    }
    const char* const forms[] = {commandTbl[kCmdPenDownMove][0],
                                 commandTbl[kCmdPenDownMove][1],
                                 commandTbl[kCmdPenUpMove][1],
                                 commandTbl[kCmdMarkArea][0],
                                 commandTbl[kCmdPenUpMoveParse][0],
                                 "%.3f%.1f",
                                 "A%.2f,%.9f;",
                                 "%%%.2f,%.2f"};
    char fast[512], slow[512];
    for (const char* form : forms) {
        const TwoValueForm two(form);
        for (size_t k = 0; k + 1 < reals.size(); ++k) {
            const double x = reals[k], y = reals[k + 1];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
            const int m = std::snprintf(slow, sizeof slow, form, x, y);
#pragma GCC diagnostic pop
            ASSERT_EQ(two.Format(fast, sizeof fast, x, y), m) << form << " " << x << " " << y;
            ASSERT_STREQ(fast, slow);
            ASSERT_EQ(two.Format(fast, (size_t)m + 1, x, y), m);
            ASSERT_EQ(two.Format(fast, (size_t)m, x, y), -1);
            ASSERT_STREQ(fast, "");
        }
    }
}

// Fixed forms of every precision the writer takes, for floats of every magnitude up to where it hands over
// to the library (digits of the whole part from 1 to 10, units past 32 bits), and texts that fit exactly
// or miss by one byte.
TEST(CommandFormat, FixedFormsOfEveryMagnitudeAndPrecisionWriteWhatPrintfWrites) {
    std::mt19937 random(7);
    std::vector<float> values = {0.0f, -0.0f, 0.5f, 9.5f, 99.995f, 4294967.5f, 42949672.0f, 999999936.0f};
    for (double power = 1e-3; power < 1e9; power *= 10) {
        for (float f : {(float)power, std::nextafter((float)power, 0.0f), (float)(power * 9.99)}) {
            values.push_back(f);
            values.push_back(-f);
        }
    }
    std::uniform_real_distribution<float> mantissa(1.0f, 10.0f);
    for (int k = 0; k < 2000; ++k) values.push_back(mantissa(random) * std::pow(10.0f, (float)(k % 9)));
    const char* const forms[] = {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f", "%.5f", "%.6f", "%.7f", "%.8f"};
    char fast[128], slow[128];
    for (float v : values) {
        for (const char* form : forms) {
            const long n = FormatCommand(fast, sizeof fast, form, (double)v);
            const int m = std::snprintf(slow, sizeof slow, form, (double)v);
            ASSERT_STREQ(fast, slow) << form << " " << v;
            ASSERT_EQ(n, m);
            // The whole text and its zero in exactly its room; one byte less refuses it.
            ASSERT_EQ(FormatCommand(fast, (size_t)m + 1, form, (double)v), m) << form << " " << v;
            ASSERT_STREQ(fast, slow);
            ASSERT_EQ(FormatCommand(fast, (size_t)m, form, (double)v), -1) << form << " " << v;
        }
    }
}
