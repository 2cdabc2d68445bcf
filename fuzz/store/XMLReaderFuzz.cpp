// Fuzz target of the cut-condition XML reader: any bytes as a file, read with the roll cutters' numbers (whose
// unshowable texts are read as junk in a number), and written again when read.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ConditionValues.h"
#include "DOMTree.h"

namespace {

std::string sFolder;

// A folder of our own for the writes, made once.
const std::string& Folder() {
    if (sFolder.empty()) {
        char pattern[] = "/tmp/velosta-fuzz-store-XXXXXX";
        if (mkdtemp(pattern) == nullptr) abort();
        sFolder = pattern;
    }
    return sFolder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fd = memfd_create("condition.xml", 0);
    if (fd < 0) return 0;
    if (size > 0 && write(fd, data, size) != (ssize_t)size) {
        close(fd);
        return 0;
    }
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    DOMTree doc;
    doc.Initialize();
    if (doc.Load(path.c_str(), [](const char* tag) { return IsConditionNumberTag(0, tag); }) == 0) {
        std::string out = Folder() + "/out.xml";
        doc.Save(1, out.c_str());
        DOMTree back;
        back.Initialize();
        back.Load(out.c_str());
    }
    close(fd);
    return 0;
}
