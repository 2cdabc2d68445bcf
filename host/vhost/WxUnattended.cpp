// The toolkit's log and assertions on standard error for a run that nobody watches.
#include "WxUnattended.h"

#include <cstdio>

#include <wx/debug.h>
#include <wx/log.h>
#include <wx/string.h>

namespace {

class StandardErrorLog : public wxLog {
public:
    explicit StandardErrorLog(void (*onError)(const char*)) : fOnError(onError) {}

protected:
    // Each message goes to standard error as one line prefixed "wx: ". Only levels at or below
    // wxLOG_Warning (errors and warnings, as lower levels are more severe) also reach the
    // callback, with the same UTF-8 bytes.
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override {
        const wxScopedCharBuffer bytes = text.utf8_str();
        std::fprintf(stderr, "wx: %s\n", bytes.data());
        if (fOnError != nullptr && level <= wxLOG_Warning) fOnError(bytes.data());
    }

private:
    void (*fOnError)(const char*);
};

void PrintAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
    std::fprintf(stderr, "wx assertion: %s:%d: %s: %s %s\n", static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(func.utf8_str()), static_cast<const char*>(cond.utf8_str()),
                 static_cast<const char*>(msg.utf8_str()));
}

}  // namespace

void LogToStandardError(void (*onError)(const char* text)) {
    // SetActiveTarget returns the previous target, which is deleted here. A second call therefore
    // replaces the earlier StandardErrorLog and its callback.
    delete wxLog::SetActiveTarget(new StandardErrorLog(onError));
    wxSetAssertHandler(PrintAssert);
}
