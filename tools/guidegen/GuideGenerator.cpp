// Writes the user's guide as a PDF file from its source text: velosta_guidegen LANGUAGE SOURCE.txt OUT.pdf.
//
// The source is UTF-8 text, one block after another:
//   % text          a comment, left out
//   # text          the title, on the first page
//   ## text         a section, listed in the contents and in the PDF's outline
//   ### text        a subsection, in the outline
//   @contents text  the table of contents here, under that heading
//   - text          an item of a list; lines that begin with two spaces continue it
//   text            a paragraph; the lines up to a blank line join into one
// Lines of a paragraph join with a space, except where a line ends or begins in Chinese or Japanese script.
// LANGUAGE is the fontconfig language of the text (en, ja): it picks the font; characters the font lacks come
// from DejaVu Sans. Lines break at spaces and between characters of Chinese and Japanese script, never before
// closing punctuation or after an opening bracket.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A4 in points (1 pt = 1/72 inch), and its margins.
constexpr double kPageWidth = 595.276, kPageHeight = 841.89;
constexpr double kLeft = 62, kRight = 62, kTop = 66, kBottom = 70;
constexpr double kTextWidth = kPageWidth - kLeft - kRight;

enum class Kind { Title, Contents, Section, Subsection, Paragraph, Item };

struct Block {
    Kind kind;
    std::string text;
    int line = 0;  // in the source, from 1
};

struct Style {
    double size;     // font size in points
    double leading;  // line height as a multiple of the size
    double before;   // space above the block
    double after;    // space below the block
    double indent;   // left indent of the text
    bool bold;
    double grey;  // 0 black
};

Style StyleOf(Kind kind) {
    switch (kind) {
        case Kind::Title: return {24, 1.3, 0, 16, 0, true, 0};
        case Kind::Contents: return {15, 1.3, 8, 8, 0, true, 0};
        case Kind::Section: return {15, 1.3, 18, 6, 0, true, 0.1};
        case Kind::Subsection: return {11.5, 1.3, 10, 3, 0, true, 0.1};
        case Kind::Paragraph: return {10.5, 1.5, 0, 6, 0, false, 0};
        case Kind::Item: return {10.5, 1.5, 0, 3, 16, false, 0};
    }
    return {10.5, 1.5, 0, 6, 0, false, 0};
}

// ---- text ----

std::vector<char32_t> Decode(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = (unsigned char)s[i];
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        if (extra > 0 && i + (size_t)extra >= s.size()) break;  // a sequence cut short
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | ((unsigned char)s[i + (size_t)k] & 0x3F);
        out.push_back(cp);
        i += (size_t)extra + 1;
    }
    return out;
}

std::string Encode(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += (char)cp;
    } else if (cp < 0x800) {
        out += (char)(0xC0 | (cp >> 6));
        out += (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += (char)(0xE0 | (cp >> 12));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    } else {
        out += (char)(0xF0 | (cp >> 18));
        out += (char)(0x80 | ((cp >> 12) & 0x3F));
        out += (char)(0x80 | ((cp >> 6) & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    }
    return out;
}

// Chinese and Japanese script and their punctuation, where a line may break between any two characters.
bool IsWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}
// What may not begin a line.
bool NoLineStart(char32_t c) {
    static const std::u32string kClosing =
        U"、。，．・：；？！ー」』）】〕〉》’”ぁぃぅぇぉっゃゅょァィゥェォッャュョ々…)]},.;:!?%";
    return kClosing.find(c) != std::u32string::npos;
}
// What may not end a line.
bool NoLineEnd(char32_t c) {
    static const std::u32string kOpening = U"「『（【〔〈《‘“([{";
    return kOpening.find(c) != std::u32string::npos;
}

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

// Joins a continuation line to the text: with a space, unless the join falls beside wide script.
void Join(std::string& text, const std::string& more) {
    if (text.empty()) {
        text = more;
        return;
    }
    const std::vector<char32_t> a = Decode(text), b = Decode(more);
    if (!a.empty() && !b.empty() && (IsWide(a.back()) || IsWide(b.front())))
        text += more;
    else
        text += " " + more;
}

// Whether s is well-formed UTF-8: no stray or missing continuation byte, no overlong form, no surrogate, nothing
// past U+10FFFF.
bool IsUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = (unsigned char)s[i];
        const int extra = c < 0x80                ? 0
                          : c >= 0xC2 && c < 0xE0 ? 1
                          : c >= 0xE0 && c < 0xF0 ? 2
                          : c >= 0xF0 && c < 0xF5 ? 3
                                                  : -1;
        if (extra < 0 || i + (size_t)extra >= s.size()) return false;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char b = (unsigned char)s[i + (size_t)k];
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += (size_t)extra + 1;
    }
    return true;
}

// Reads the source's blocks. False with the reason in *problem ("SOURCE:LINE: ..." where a line is at fault).
bool ReadSource(const char* path, std::vector<Block>* blocks, std::string* contentsTitle, std::string* problem) {
    std::ifstream in(path);
    if (!in) {
        *problem = std::string("cannot read ") + path;
        return false;
    }
    std::string line;
    Block* open = nullptr;  // the paragraph or item that lines join
    int number = 0;
    int firstSection = 0, contents = 0;  // the lines of the first section and of the contents (0: none)
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!IsUtf8(line)) {
            *problem = std::string(path) + ":" + std::to_string(number) + ": invalid UTF-8";
            return false;
        }
        const std::string t = Trim(line);
        if (t.empty()) {
            open = nullptr;
            continue;
        }
        if (t[0] == '%') continue;
        if (open != nullptr && open->kind == Kind::Item && line.rfind("  ", 0) == 0) {
            Join(open->text, t);
            continue;
        }
        if (t.rfind("### ", 0) == 0) {
            blocks->push_back({Kind::Subsection, Trim(t.substr(4)), number});
            open = nullptr;
        } else if (t.rfind("## ", 0) == 0) {
            blocks->push_back({Kind::Section, Trim(t.substr(3)), number});
            if (firstSection == 0) firstSection = number;
            open = nullptr;
        } else if (t.rfind("# ", 0) == 0) {
            blocks->push_back({Kind::Title, Trim(t.substr(2)), number});
            open = nullptr;
        } else if (t.rfind("@contents", 0) == 0) {
            contents = number;
            *contentsTitle = Trim(t.substr(9));
            blocks->push_back({Kind::Contents, *contentsTitle, number});
            open = nullptr;
        } else if (t.rfind("- ", 0) == 0) {
            blocks->push_back({Kind::Item, Trim(t.substr(2)), number});
            open = &blocks->back();
        } else if (open != nullptr && open->kind == Kind::Paragraph) {
            Join(open->text, t);
        } else {
            blocks->push_back({Kind::Paragraph, t, number});
            open = &blocks->back();
        }
    }
    // The sections are listed in the contents: a guide of sections has its @contents line.
    if (firstSection != 0 && contents == 0) {
        *problem = std::string(path) + ":" + std::to_string(firstSection) +
                   ": a section (## text) but no @contents line to list it in";
        return false;
    }
    return true;
}

// ---- fonts ----

struct FontChoice {
    cairo_font_face_t* face = nullptr;
    FcCharSet* charset = nullptr;  // owned by the pattern
    FcPattern* pattern = nullptr;
};

FontChoice MatchFont(const std::string& request) {
    FontChoice choice;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(request.c_str()));
    if (pattern == nullptr) return choice;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return choice;
    choice.pattern = match;
    FcPatternGetCharSet(match, FC_CHARSET, 0, &choice.charset);
    choice.face = cairo_ft_font_face_create_for_pattern(match);
    return choice;
}

// The fonts of the guide: the language's own, regular and bold, and DejaVu Sans for what it lacks.
class Fonts {
public:
    explicit Fonts(const std::string& language) {
        const std::string lang = ":lang=" + language;
        fChoices[0] = MatchFont("sans-serif" + lang);
        fChoices[1] = MatchFont("sans-serif:weight=bold" + lang);
        fChoices[2] = MatchFont("DejaVu Sans");
        fChoices[3] = MatchFont("DejaVu Sans:weight=bold");
    }
    ~Fonts() {
        for (auto& [key, font] : fScaled) cairo_scaled_font_destroy(font);
        for (FontChoice& c : fChoices) {
            if (c.face) cairo_font_face_destroy(c.face);
            if (c.pattern) FcPatternDestroy(c.pattern);
        }
    }
    bool Ready() const { return fChoices[0].face != nullptr && fChoices[1].face != nullptr; }
    // The font (0 to 3) that draws the character in the weight asked for. A character that no font draws is
    // noted, and the guide is not written: it would show an empty box in its place.
    int FontFor(char32_t c, bool bold) {
        const int own = bold ? 1 : 0, other = bold ? 3 : 2;
        if (fChoices[own].charset == nullptr || FcCharSetHasChar(fChoices[own].charset, c)) return own;
        if (fChoices[other].face != nullptr && fChoices[other].charset != nullptr &&
            FcCharSetHasChar(fChoices[other].charset, c))
            return other;
        if (fMissing.empty()) fMissing = c;
        return own;
    }
    // The first character that no font draws, or 0.
    char32_t Missing() const { return fMissing.empty() ? 0 : fMissing[0]; }
    cairo_scaled_font_t* Scaled(int font, double size) {
        const auto key = std::make_pair(font, size);
        auto it = fScaled.find(key);
        if (it != fScaled.end()) return it->second;
        cairo_matrix_t matrix, identity;
        cairo_matrix_init_scale(&matrix, size, size);
        cairo_matrix_init_identity(&identity);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_scaled_font_t* scaled = cairo_scaled_font_create(fChoices[font].face, &matrix, &identity, options);
        cairo_font_options_destroy(options);
        fScaled[key] = scaled;
        return scaled;
    }

private:
    FontChoice fChoices[4];
    std::map<std::pair<int, double>, cairo_scaled_font_t*> fScaled;
    std::u32string fMissing;
};

// ---- layout ----

struct Cell {
    char32_t c;
    int font;
    unsigned long glyph;
    double advance;
};

std::vector<Cell> Shape(Fonts& fonts, const std::string& text, double size, bool bold) {
    std::vector<Cell> cells;
    for (char32_t c : Decode(text)) {
        const int font = fonts.FontFor(c, bold);
        cairo_scaled_font_t* scaled = fonts.Scaled(font, size);
        const std::string utf8 = Encode(c);
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        Cell cell{c, font, 0, 0};
        if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, utf8.c_str(), (int)utf8.size(), &glyphs, &count, nullptr,
                                             nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
            count > 0) {
            cairo_text_extents_t extents;
            cairo_scaled_font_glyph_extents(scaled, glyphs, 1, &extents);
            cell.glyph = glyphs[0].index;
            cell.advance = extents.x_advance;
        }
        cairo_glyph_free(glyphs);
        cells.push_back(cell);
    }
    return cells;
}

double Width(const std::vector<Cell>& cells, size_t from, size_t to) {
    double w = 0;
    for (size_t i = from; i < to; ++i) w += cells[i].advance;
    return w;
}

// Whether a line may end after cells[i - 1] and the next begin with cells[i].
bool BreakBefore(const std::vector<Cell>& cells, size_t i) {
    const char32_t a = cells[i - 1].c, b = cells[i].c;
    if (b == ' ') return false;
    if (a == ' ') return true;
    if (NoLineStart(b) || NoLineEnd(a)) return false;
    return IsWide(a) || IsWide(b);
}

// The lines of a text within the width: each a range of cells without the spaces at its break.
std::vector<std::pair<size_t, size_t>> BreakLines(const std::vector<Cell>& cells, double width) {
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    while (start < cells.size()) {
        while (start < cells.size() && cells[start].c == ' ') ++start;
        if (start >= cells.size()) break;
        size_t end = start, lastBreak = 0;
        double w = 0;
        while (end < cells.size() && w + cells[end].advance <= width) {
            w += cells[end].advance;
            ++end;
            if (end < cells.size() && BreakBefore(cells, end)) lastBreak = end;
        }
        if (end >= cells.size()) {
            lines.push_back({start, cells.size()});
            break;
        }
        size_t cut = lastBreak > start ? lastBreak : (end > start ? end : start + 1);
        size_t stop = cut;
        while (stop > start && cells[stop - 1].c == ' ') --stop;
        lines.push_back({start, stop});
        start = cut;
    }
    return lines;
}

struct PlacedLine {
    int page;
    double x, y;  // the base line's start
    Style style;
    std::vector<Cell> cells;
    std::string link;              // where a line of the contents leads
    std::vector<Cell> pageNumber;  // a line of the contents: its page number, set at the right edge
};

struct OutlineEntry {
    int level;
    std::string title;
    int page;
    double y;
};

class Layout {
public:
    explicit Layout(Fonts& fonts) : fFonts(fonts) {}

    void Place(const std::vector<Block>& blocks) {
        // The contents list the sections; they are laid out before the pages of the sections are known, and
        // their page numbers are filled in afterwards.
        std::vector<size_t> sections;
        for (size_t i = 0; i < blocks.size(); ++i)
            if (blocks[i].kind == Kind::Section) sections.push_back(i);
        std::vector<size_t> contentsLines;
        std::map<size_t, size_t> sectionOutline;  // block index -> outline entry
        for (size_t i = 0; i < blocks.size(); ++i) {
            const Block& block = blocks[i];
            const Style style = StyleOf(block.kind);
            if (block.kind == Kind::Contents) {
                Text(block.text, style, 0, true);
                const Style entry = StyleOf(Kind::Paragraph);
                for (size_t s : sections) {
                    Text(blocks[s].text, entry, 1, false);
                    contentsLines.push_back(fLines.size() - 1);
                }
                fY += 10;
                continue;
            }
            if (block.kind == Kind::Section || block.kind == Kind::Subsection) {
                // A heading stays with the first two lines after it.
                const double needed = style.before + style.size * style.leading + 2 * 10.5 * 1.5;
                if (fY + needed > kPageHeight - kBottom) NewPage();
                Text(block.text, style, 0, true);
                const PlacedLine& line = fLines.back();
                if (block.kind == Kind::Section) sectionOutline[i] = fOutline.size();
                fOutline.push_back({block.kind == Kind::Section ? 1 : 2, block.text, line.page, line.y - style.size});
                continue;
            }
            if (block.kind == Kind::Item) {
                Text(block.text, style, 0, false, true);
                continue;
            }
            Text(block.text, style, 0, block.kind == Kind::Title);
        }
        for (size_t k = 0; k < sections.size(); ++k) {
            const OutlineEntry& target = fOutline[sectionOutline[sections[k]]];
            PlacedLine& line = fLines[contentsLines[k]];
            char link[96];
            std::snprintf(link, sizeof link, "page=%d pos=[%.1f %.1f]", target.page + 1, kLeft, target.y);
            line.link = link;
            line.pageNumber = Shape(fFonts, std::to_string(target.page + 1), line.style.size, false);
        }
    }

    int Pages() const { return fPage + 1; }
    const std::vector<PlacedLine>& Lines() const { return fLines; }
    const std::vector<OutlineEntry>& Outline() const { return fOutline; }

private:
    void NewPage() {
        ++fPage;
        fY = kTop;
    }

    // Lays out one block of text; `extraIndent` in steps of 16 pt, `bullet` puts a bullet before its first line.
    void Text(const std::string& text, Style style, int extraIndent, bool keepTogether, bool bullet = false) {
        const double indent = style.indent + 16.0 * extraIndent;
        const double lineHeight = style.size * style.leading;
        std::vector<Cell> cells = Shape(fFonts, text, style.size, style.bold);
        // The contents leave room for the page numbers.
        const double width = kTextWidth - indent - (extraIndent > 0 ? 40 : 0);
        const auto ranges = BreakLines(cells, width);
        if (fY > kTop) fY += style.before;
        if (keepTogether && fY + lineHeight * (double)ranges.size() > kPageHeight - kBottom) NewPage();
        bool first = true;
        for (const auto& [from, to] : ranges) {
            if (fY + lineHeight > kPageHeight - kBottom) NewPage();
            fY += lineHeight;
            PlacedLine line{fPage, kLeft + indent, fY - (lineHeight - style.size) / 2 - style.size * 0.2, style, {}, {},
                            {}};
            line.cells.assign(cells.begin() + (long)from, cells.begin() + (long)to);
            fLines.push_back(line);
            if (bullet && first) {
                PlacedLine mark = fLines.back();
                mark.x = kLeft + indent - 11;
                mark.cells = Shape(fFonts, "•", style.size, false);
                fLines.push_back(mark);
                std::swap(fLines[fLines.size() - 1], fLines[fLines.size() - 2]);
            }
            first = false;
        }
        fY += style.after;
    }

    Fonts& fFonts;
    std::vector<PlacedLine> fLines;
    std::vector<OutlineEntry> fOutline;
    int fPage = 0;
    double fY = kTop;
};

// ---- drawing ----

void DrawCells(cairo_t* cr, Fonts& fonts, const std::vector<Cell>& cells, double x, double y, double size) {
    size_t i = 0;
    while (i < cells.size()) {
        const int font = cells[i].font;
        std::vector<cairo_glyph_t> run;
        while (i < cells.size() && cells[i].font == font) {
            run.push_back({cells[i].glyph, x, y});
            x += cells[i].advance;
            ++i;
        }
        cairo_set_scaled_font(cr, fonts.Scaled(font, size));
        cairo_show_glyphs(cr, run.data(), (int)run.size());
    }
}

bool Write(const char* path, Fonts& fonts, const Layout& layout, const std::string& title) {
    cairo_surface_t* surface = cairo_pdf_surface_create(path, kPageWidth, kPageHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, "Velosta");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "velosta_guidegen");
    // No creation date: the same source builds the same file.
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
    cairo_t* cr = cairo_create(surface);
    const std::vector<PlacedLine>& lines = layout.Lines();
    size_t next = 0;
    int parent = CAIRO_PDF_OUTLINE_ROOT;
    size_t outline = 0;
    for (int page = 0; page < layout.Pages(); ++page) {
        // The outline entries of this page, sections at the top level and their subsections under them.
        for (; outline < layout.Outline().size() && layout.Outline()[outline].page == page; ++outline) {
            const OutlineEntry& e = layout.Outline()[outline];
            char dest[96];
            std::snprintf(dest, sizeof dest, "page=%d pos=[%.1f %.1f]", page + 1, kLeft, e.y);
            const int id = cairo_pdf_surface_add_outline(surface, e.level == 1 ? CAIRO_PDF_OUTLINE_ROOT : parent,
                                                         e.title.c_str(), dest, CAIRO_PDF_OUTLINE_FLAG_OPEN);
            if (e.level == 1) parent = id;
        }
        for (; next < lines.size() && lines[next].page == page; ++next) {
            const PlacedLine& line = lines[next];
            cairo_set_source_rgb(cr, line.style.grey, line.style.grey, line.style.grey);
            if (!line.link.empty()) cairo_tag_begin(cr, CAIRO_TAG_LINK, line.link.c_str());
            DrawCells(cr, fonts, line.cells, line.x, line.y, line.style.size);
            if (!line.pageNumber.empty()) {
                // Dots lead from the entry to its page number at the right edge.
                const double numberWidth = Width(line.pageNumber, 0, line.pageNumber.size());
                const double textEnd = line.x + Width(line.cells, 0, line.cells.size());
                const double right = kPageWidth - kRight;
                cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
                for (double x = textEnd + 8; x < right - numberWidth - 6; x += 5) {
                    cairo_arc(cr, x, line.y - 1, 0.6, 0, 6.2832);
                    cairo_fill(cr);
                }
                cairo_set_source_rgb(cr, 0, 0, 0);
                DrawCells(cr, fonts, line.pageNumber, right - numberWidth, line.y, line.style.size);
            }
            if (!line.link.empty()) cairo_tag_end(cr, CAIRO_TAG_LINK);
        }
        // The foot of the page: its number; the head of every page after the first: the title.
        cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
        const std::vector<Cell> number = Shape(fonts, std::to_string(page + 1), 9, false);
        DrawCells(cr, fonts, number, (kPageWidth - Width(number, 0, number.size())) / 2, kPageHeight - 36, 9);
        if (page > 0) {
            const std::vector<Cell> head = Shape(fonts, title, 8.5, false);
            DrawCells(cr, fonts, head, kPageWidth - kRight - Width(head, 0, head.size()), 38, 8.5);
            cairo_set_line_width(cr, 0.4);
            cairo_move_to(cr, kLeft, 44);
            cairo_line_to(cr, kPageWidth - kRight, 44);
            cairo_stroke(cr);
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: velosta_guidegen LANGUAGE SOURCE.txt OUT.pdf\n");
        return 2;
    }
    std::vector<Block> blocks;
    std::string contentsTitle, problem;
    if (!ReadSource(argv[2], &blocks, &contentsTitle, &problem)) {
        std::fprintf(stderr, "velosta_guidegen: %s\n", problem.c_str());
        return 1;
    }
    if (blocks.empty() || blocks.front().kind != Kind::Title) {
        std::fprintf(stderr, "velosta_guidegen: %s does not begin with its title (# text)\n", argv[2]);
        return 1;
    }
    Fonts fonts(argv[1]);
    if (!fonts.Ready()) {
        std::fprintf(stderr, "velosta_guidegen: no font for the language %s\n", argv[1]);
        return 1;
    }
    Layout layout(fonts);
    layout.Place(blocks);
    if (const char32_t missing = fonts.Missing()) {
        std::fprintf(stderr, "velosta_guidegen: no font for the language %s draws U+%04X of %s\n", argv[1],
                     (unsigned)missing, argv[2]);
        return 1;
    }
    // Written beside the target and renamed into place: a failed run leaves no half guide behind.
    const std::string part = std::string(argv[3]) + ".part";
    if (!Write(part.c_str(), fonts, layout, blocks.front().text) || std::rename(part.c_str(), argv[3]) != 0) {
        std::remove(part.c_str());
        std::fprintf(stderr, "velosta_guidegen: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
