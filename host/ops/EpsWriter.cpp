// Encapsulated PostScript of painted paths: DSC header, separations for spot colours, binary header.
#include "EpsWriter.h"

#include "PathBoolean.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace ops {

static Bounds sIntersect(const Bounds& a, const Bounds& b) {
    if (a.empty || b.empty) return Bounds{};
    Bounds r;
    r.left = std::max(a.left, b.left);
    r.right = std::min(a.right, b.right);
    r.bottom = std::max(a.bottom, b.bottom);
    r.top = std::min(a.top, b.top);
    r.empty = r.left > r.right || r.bottom > r.top;
    return r;
}

Bounds PrintedBounds(const std::vector<EpsPath>& paths) {
    Bounds all;
    std::vector<Bounds> clips;  // the clip in force: each entry already limited by the ones before it
    for (const EpsPath& p : paths) {
        if (p.kind == EpsPath::Kind::BeginClip) {
            Bounds c = ContourBounds(p.contours);
            clips.push_back(clips.empty() ? c : sIntersect(clips.back(), c));
            continue;
        }
        if (p.kind == EpsPath::Kind::EndClip) {
            if (!clips.empty()) clips.pop_back();
            continue;
        }
        if (p.kind == EpsPath::Kind::Image) {
            if (p.imageWidth <= 0 || p.imageHeight <= 0) continue;
            Bounds b;
            const double* m = p.placement;
            for (Point q : {Point{0, 0}, Point{1, 0}, Point{1, 1}, Point{0, 1}})
                b.Add(Point{m[0] * q.x + m[2] * q.y + m[4], m[1] * q.x + m[3] * q.y + m[5]});
            all.Add(clips.empty() ? b : sIntersect(b, clips.back()));
            continue;
        }
        bool filled = p.filled && p.fill.kind != EpsColor::None;
        bool stroked = p.stroked && p.stroke.kind != EpsColor::None && p.width > 0;
        if (!filled && !stroked) {
            // an unpainted path prints nothing but still spans the box: a frame path fixes the box this way
            Bounds b = ContourBounds(p.contours);
            all.Add(clips.empty() ? b : sIntersect(b, clips.back()));
            continue;
        }
        Bounds b;
        if (filled) b.Add(ContourBounds(p.contours));
        if (stroked) {
            // the outline of the stroke itself: miters, caps and dashes as they print
            CapType cap = p.cap == 1 ? CapType::Round : p.cap == 2 ? CapType::Square : CapType::Butt;
            JoinType join = p.join == 1 ? JoinType::Round : p.join == 2 ? JoinType::Bevel : JoinType::Miter;
            for (const Contour& c : p.contours) {
                Polygon line = FlattenContour(c, 0.01);
                b.Add(PolygonBounds(
                    StrokeOutline(line, c.closed, p.width, cap, join, p.miterLimit, p.dash, p.dashOffset, 0.01)));
            }
        }
        all.Add(clips.empty() ? b : sIntersect(b, clips.back()));
    }
    return all;
}

// PostScript text: parentheses and backslashes escaped, bytes outside ASCII written in octal.
static std::string sPsString(const std::string& text) {
    std::string out = "(";
    for (unsigned char ch : text) {
        if (ch == '(' || ch == ')' || ch == '\\') {
            out += '\\';
            out += (char)ch;
        } else if (ch < 32 || ch > 126) {
            char buf[8];
            snprintf(buf, sizeof buf, "\\%03o", ch);
            out += buf;
        } else {
            out += (char)ch;
        }
    }
    return out + ")";
}

// DSC comment values may not hold line ends.
static std::string sDscText(const std::string& text) {
    std::string out;
    for (char ch : text) out += (ch == '\r' || ch == '\n') ? ' ' : ch;
    return out;
}

static std::string sNum(double v) {
    char buf[40];
    if (std::fabs(v) < 5e-5) v = 0;
    snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

class Lines {
public:
    explicit Lines(EpsOptions::LineEnd end)
        : fEnd(end == EpsOptions::LineEnd::Lf   ? "\n"
               : end == EpsOptions::LineEnd::Cr ? "\r"
                                                : "\r\n") {}
    void Add(const std::string& line) { fText += line + fEnd; }
    std::string& Text() { return fText; }

private:
    std::string fEnd;
    std::string fText;
};

static std::string sColorOperator(const EpsColor& c) {
    switch (c.kind) {
        case EpsColor::Gray: return sNum(1 - c.gray) + " setgray";
        case EpsColor::Process:
            return sNum(c.c) + " " + sNum(c.m) + " " + sNum(c.y) + " " + sNum(c.k) + " setcmykcolor";
        case EpsColor::Rgb: return sNum(c.r) + " " + sNum(c.g) + " " + sNum(c.b) + " setrgbcolor";
        case EpsColor::Spot:
            // the separation's colour space, with its process equivalent as the alternate
            return "[/Separation " + sPsString(c.spotName) + " /DeviceCMYK {dup " + sNum(c.c) + " mul exch dup " +
                   sNum(c.m) + " mul exch dup " + sNum(c.y) + " mul exch " + sNum(c.k) + " mul}] setcolorspace " +
                   sNum(c.tint) + " setcolor";
        default: return "";
    }
}

static void sPathConstruction(Lines& out, const std::vector<Contour>& contours) {
    for (const Contour& c : contours) {
        const auto& s = c.segments;
        if (s.empty()) continue;
        out.Add(sNum(s[0].p.x) + " " + sNum(s[0].p.y) + " moveto");
        size_t count = c.closed ? s.size() : s.size() - 1;
        if (s.size() == 1 && !c.closed) count = 0;
        for (size_t i = 0; i < count; ++i) {
            const Segment& a = s[i];
            const Segment& b = s[(i + 1) % s.size()];
            bool line = a.out.x == a.p.x && a.out.y == a.p.y && b.in.x == b.p.x && b.in.y == b.p.y;
            if (line)
                out.Add(sNum(b.p.x) + " " + sNum(b.p.y) + " lineto");
            else
                out.Add(sNum(a.out.x) + " " + sNum(a.out.y) + " " + sNum(b.in.x) + " " + sNum(b.in.y) + " " +
                        sNum(b.p.x) + " " + sNum(b.p.y) + " curveto");
        }
        if (c.closed) out.Add("closepath");
    }
}

std::string WriteTiff(const EpsPreview& preview) {
    std::string t;
    auto u16 = [&](uint16_t v) {
        t += (char)(v & 0xFF);
        t += (char)(v >> 8);
    };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) t += (char)((v >> (8 * i)) & 0xFF);
    };
    uint32_t w = (uint32_t)std::max(preview.width, 0), h = (uint32_t)std::max(preview.height, 0);
    uint32_t dataSize = w * h * 3;
    const uint16_t entries = 10;
    uint32_t ifdOffset = 8;
    uint32_t bpsOffset = ifdOffset + 2 + entries * 12 + 4;  // three bits-per-sample values
    uint32_t dataOffset = bpsOffset + 6;
    t += "II";
    u16(42);
    u32(ifdOffset);
    u16(entries);
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        u16(tag);
        u16(type);
        u32(count);
        u32(value);
    };
    entry(256, 4, 1, w);           // width
    entry(257, 4, 1, h);           // height
    entry(258, 3, 3, bpsOffset);   // 8 bits per sample
    entry(259, 3, 1, 1);           // no compression
    entry(262, 3, 1, 2);           // RGB
    entry(273, 4, 1, dataOffset);  // strip offset
    entry(277, 3, 1, 3);           // samples per pixel
    entry(278, 4, 1, h);           // rows per strip
    entry(279, 4, 1, dataSize);    // strip byte count
    entry(284, 3, 1, 1);           // chunky
    u32(0);
    u16(8);
    u16(8);
    u16(8);
    std::string data(preview.rgb.begin(), preview.rgb.end());
    data.resize(dataSize, (char)0xFF);
    t += data;
    return t;
}

std::string WriteEps(const std::vector<EpsPath>& paths, const EpsOptions& options) {
    Lines out(options.lineEnd);
    Bounds b = PrintedBounds(paths);
    if (b.empty) b = Bounds{0, 0, 0, 0, false};
    std::map<std::string, const EpsColor*> spots;
    bool process = false;
    for (const EpsPath& p : paths) {
        for (const EpsColor* c : {&p.fill, &p.stroke}) {
            if (c->kind == EpsColor::Spot) spots.emplace(c->spotName, c);
            if (c->kind == EpsColor::Process || c->kind == EpsColor::Gray) process = true;
        }
    }
    char buf[256];
    out.Add("%!PS-Adobe-3.0 EPSF-3.0");
    out.Add("%%Creator: " + sDscText(options.creator));
    if (!options.title.empty()) out.Add("%%Title: " + sDscText(options.title));
    snprintf(buf, sizeof buf, "%%%%BoundingBox: %d %d %d %d", (int)std::floor(b.left), (int)std::floor(b.bottom),
             (int)std::ceil(b.right), (int)std::ceil(b.top));
    out.Add(buf);
    out.Add("%%HiResBoundingBox: " + sNum(b.left) + " " + sNum(b.bottom) + " " + sNum(b.right) + " " + sNum(b.top));
    out.Add("%%LanguageLevel: 2");
    out.Add("%%Pages: 1");
    if (process) out.Add("%%DocumentProcessColors: Cyan Magenta Yellow Black");
    if (!spots.empty()) {
        std::string names = "%%DocumentCustomColors:";
        for (auto& [name, c] : spots) names += " " + sPsString(name);
        out.Add(names);
        bool first = true;
        for (auto& [name, c] : spots) {
            out.Add(std::string(first ? "%%CMYKCustomColor: " : "%%+ ") + sNum(c->c) + " " + sNum(c->m) + " " +
                    sNum(c->y) + " " + sNum(c->k) + " " + sPsString(name));
            first = false;
        }
    }
    out.Add("%%EndComments");
    out.Add("%%BeginProlog");
    out.Add("%%EndProlog");
    out.Add("%%BeginSetup");
    out.Add("%%EndSetup");
    out.Add("%%Page: 1 1");
    out.Add("gsave");
    int openClips = 0;
    for (const EpsPath& p : paths) {
        if (p.kind == EpsPath::Kind::BeginClip) {
            out.Add("gsave");
            out.Add("newpath");
            sPathConstruction(out, p.contours);
            out.Add(p.evenOdd ? "eoclip" : "clip");
            out.Add("newpath");
            ++openClips;
            continue;
        }
        if (p.kind == EpsPath::Kind::Image) {
            if (p.imageWidth <= 0 || p.imageHeight <= 0 || p.imageRgb.size() < (size_t)p.imageWidth * p.imageHeight * 3)
                continue;
            const double* m = p.placement;
            std::string w = std::to_string(p.imageWidth), h = std::to_string(p.imageHeight);
            out.Add("gsave");
            out.Add("[" + sNum(m[0]) + " " + sNum(m[1]) + " " + sNum(m[2]) + " " + sNum(m[3]) + " " + sNum(m[4]) + " " +
                    sNum(m[5]) + "] concat");
            out.Add("/DeviceRGB setcolorspace");
            out.Add("<< /ImageType 1 /Width " + w + " /Height " + h + " /BitsPerComponent 8 /Decode [0 1 0 1 0 1]");
            out.Add("/ImageMatrix [" + w + " 0 0 -" + h + " 0 " + h +
                    "] /DataSource currentfile /ASCIIHexDecode filter >>");
            out.Add("image");
            static const char kHex[] = "0123456789ABCDEF";
            std::string line;
            size_t bytes = (size_t)p.imageWidth * p.imageHeight * 3;
            for (size_t i = 0; i < bytes; ++i) {
                line += kHex[p.imageRgb[i] >> 4];
                line += kHex[p.imageRgb[i] & 15];
                if (line.size() >= 64) {
                    out.Add(line);
                    line.clear();
                }
            }
            out.Add(line + ">");
            out.Add("grestore");
            continue;
        }
        if (p.kind == EpsPath::Kind::EndClip) {
            if (openClips > 0) {
                out.Add("grestore");
                --openClips;
            }
            continue;
        }
        if ((!p.filled || p.fill.kind == EpsColor::None) && (!p.stroked || p.stroke.kind == EpsColor::None)) continue;
        if (p.filled && p.fill.kind != EpsColor::None) {
            out.Add("gsave");
            out.Add(sColorOperator(p.fill));
            out.Add("newpath");
            sPathConstruction(out, p.contours);
            out.Add(p.evenOdd ? "eofill" : "fill");
            out.Add("grestore");
        }
        if (p.stroked && p.stroke.kind != EpsColor::None) {
            out.Add("gsave");
            out.Add(sColorOperator(p.stroke));
            out.Add(sNum(p.width) + " setlinewidth " + std::to_string(std::clamp(p.cap, 0, 2)) + " setlinecap " +
                    std::to_string(std::clamp(p.join, 0, 2)) + " setlinejoin " + sNum(std::max(1.0, p.miterLimit)) +
                    " setmiterlimit");
            std::string dash = "[";
            bool any = false;
            for (double d : p.dash) {
                dash += (any ? " " : "") + sNum(d);
                any = true;
            }
            out.Add(dash + "] " + sNum(p.dashOffset) + " setdash");
            out.Add("newpath");
            sPathConstruction(out, p.contours);
            out.Add("stroke");
            out.Add("grestore");
        }
    }
    for (; openClips > 0; --openClips) out.Add("grestore");
    out.Add("grestore");
    out.Add("showpage");
    out.Add("%%Trailer");
    out.Add("%%EOF");
    std::string& ps = out.Text();
    if (options.header == EpsOptions::Header::None) return ps;

    // DOS EPS binary header: magic, PostScript offset and length, no metafile, the TIFF preview's
    // offset and length, checksum 0xFFFF (none); two pad bytes put the PostScript at offset 32.
    std::string tiff = options.header == EpsOptions::Header::BinaryWithPreview ? WriteTiff(options.preview) : "";
    std::string h;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) h += (char)((v >> (8 * i)) & 0xFF);
    };
    h += "\xC5\xD0\xD3\xC6";
    const uint32_t start = 32;
    u32(start);
    u32((uint32_t)ps.size());
    u32(0);
    u32(0);
    u32(tiff.empty() ? 0 : start + (uint32_t)ps.size());
    u32((uint32_t)tiff.size());
    h += "\xFF\xFF";
    h += std::string(2, '\0');
    return h + ps + tiff;
}

}  // namespace ops
