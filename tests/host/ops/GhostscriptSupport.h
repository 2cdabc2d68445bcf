// What the tests of written EPS files share: a command's output, a file's bytes, and what Ghostscript makes of
// a file (the bounding box of its marks, its pixels at 72 dpi cropped to its box).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "ChildProcesses.h"

inline std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

inline std::string ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The bounding box of what Ghostscript marks on the page.
inline bool GsBounds(const std::string& file, double box[4]) {
    std::string out =
        RunCommand("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=bbox " + testsupport::ShellQuoted(file) + " 2>&1");
    size_t at = out.find("%%HiResBoundingBox:");
    if (at == std::string::npos) return false;
    return sscanf(out.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &box[0], &box[1], &box[2], &box[3]) == 4;
}

// The file rendered at 72 dpi, cropped to its bounding box.
struct GsPage {
    int width = 0, height = 0;
    std::string rgb;
    // The RGB of a pixel counted from the top left.
    bool At(int x, int y, int out[3]) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        const size_t at = ((size_t)y * width + x) * 3;
        if (at + 2 >= rgb.size()) return false;
        for (int i = 0; i < 3; ++i) out[i] = (unsigned char)rgb[at + i];
        return true;
    }
};

inline bool GsRender(const std::string& file, GsPage* page) {
    const std::string ppm = file + ".ppm";
    RunCommand("gs -q -dSAFER -dNOPAUSE -dBATCH -dEPSCrop -r72 -sDEVICE=ppmraw -sOutputFile=" +
               testsupport::ShellQuoted(ppm) + " " + testsupport::ShellQuoted(file) + " 2>&1");
    std::ifstream in(ppm, std::ios::binary);
    auto token = [&in](std::string& out) {
        while (in >> out && out[0] == '#') std::getline(in, out);  // comment lines between the fields
    };
    std::string magic, w, h, max;
    token(magic);
    token(w);
    token(h);
    token(max);
    in.get();
    page->rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    in.close();
    std::remove(ppm.c_str());
    page->width = std::atoi(w.c_str());
    page->height = std::atoi(h.c_str());
    return magic == "P6" && std::atoi(max.c_str()) == 255;
}
