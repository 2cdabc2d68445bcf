// What the output tests share: a hot folder of their own, the plotter the job files name, a fresh output
// state and a wall clock that always reads the same time (the file names carry it).
#pragma once

#include <dirent.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "ArtworkFixture.h"
#include "ChildProcesses.h"
#include "ChromadeckOutput.h"
#include "Globals.h"
#include "JobFiles.h"
#include "RipOutputState.h"
#include "Separation.h"
#include "TestSettings.h"
#include "WallClock.h"
#include "document/DocumentSuites.h"

inline WallClockTime FixedClock() { return WallClockTime{2026, 3, 5, 14, 7, 9, 42}; }

struct HotFolderTest : ArtworkTest {
    void SetUp() override {
        ArtworkTest::SetUp();
        char tmpl[] = "/tmp/velosta-hot-XXXXXX";
        hot = mkdtemp(tmpl);
        std::snprintf(g->cqOutputPath, sizeof g->cqOutputPath, "%s", hot.c_str());
        UsePlotter("<kPXR1Series>");
        gCQOutput = CQOutputState{};
        PlatformSetWallClockSource(FixedClock);
    }
    void TearDown() override {
        PlatformSetWallClockSource(nullptr);
        std::system(("rm -rf " + testsupport::ShellQuoted(hot)).c_str());
        ArtworkTest::TearDown();
    }
    // Every file of the hot folder, hidden ones included.
    std::set<std::string> HotFiles() const {
        std::set<std::string> out;
        DIR* d = opendir(hot.c_str());
        while (dirent* e = d ? readdir(d) : nullptr)
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) out.insert(e->d_name);
        if (d) closedir(d);
        return out;
    }
    // The command as the menu runs it, with the dialog's choices made by adjust and its output button
    // pressed when press is set.
    static int32_t Output(const std::function<void()>& adjust, bool press) {
        hostdoc::BeginHostCommand("Velosta Chromadeck Output");
        CQOutputRun run;
        int32_t err = BeginChromadeckOutput(&run);
        if (!err) err = MakeLayerList(nullptr);
        if (!err) {
            adjust();
            if (press) err = OutputEPS(nullptr);
        }
        EndChromadeckOutput(&run, err);
        hostdoc::EndHostCommand();
        return err;
    }
    std::string hot;
};
