// Answers the plug-in's modal dialogs from a script (--dialog-script): every modal dialog that opens
// takes the next steps, run from inside its modal loop. In a batch run a dialog that opens with no step
// left, or that the steps leave open, ends as a cancel and says so on standard error, so that a batch run
// never waits for a person.
#include "VhostDialogScript.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <set>

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/eventfilter.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "VhostCommands.h"
#include "WxUserInput.h"

namespace {

struct Step {
    std::string word;  // set, click, return, escape, end, caution
    int item = 0;
    std::string text;
    int line = 0;
};

// How long a batch run lets a dialog stay open once its steps are done.
constexpr int kGraceMilliseconds = 1000;
// How many 20 ms ticks a dialog's first step waits for the dialog to draw itself.
constexpr int kPaintWaits = 250;

std::string TitleOf(wxDialog* dialog) {
    std::string title(dialog->GetTitle().utf8_str());
    return title.empty() ? std::string("(untitled)") : title;
}

// Dialogs of the host itself (file, folder, message) are answered by the host's own answers.
bool IsHostDialog(wxDialog* dialog) {
    return dynamic_cast<wxFileDialogBase*>(dialog) != nullptr || dynamic_cast<wxDirDialogBase*>(dialog) != nullptr ||
           dynamic_cast<wxMessageDialogBase*>(dialog) != nullptr;
}

// The text field inside a composite control (a number field with its arrows), or null.
wxTextCtrl* TextFieldOf(wxWindow* control) {
    for (wxWindow* child : control->GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) return text;
    return nullptr;
}

class DialogScript : public wxTimer, public wxModalDialogHook, public wxEventFilter {
public:
    DialogScript(std::deque<Step> steps, bool batch) : fSteps(std::move(steps)), fBatch(batch) {
        Register();
        wxEvtHandler::AddFilter(this);
        fGrace.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { EndLeftOpen(); });
    }
    ~DialogScript() override {
        Stop();
        fGrace.Stop();
        wxEvtHandler::RemoveFilter(this);
        Unregister();
    }

    // Notes which open dialogs have drawn themselves.
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_PAINT && !fOpen.empty())
            if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()))
                if (auto* dialog = dynamic_cast<wxDialog*>(wxGetTopLevelParent(window))) fPainted.insert(dialog);
        return Event_Skip;
    }

    int Enter(wxDialog* dialog) override {
        // A message of the host in a batch run: nobody would read or press it, so it goes to standard error
        // and counts as read (it has OK only, or OK as its default).
        if (auto* message = dynamic_cast<wxMessageDialogBase*>(dialog); message && fBatch) {
            const std::string text(message->GetMessage().utf8_str());
            std::fprintf(stderr, "vhost: message \"%s\": %s\n", TitleOf(dialog).c_str(), text.c_str());
            VhostPrint("message \"" + TitleOf(dialog) + "\" answered OK: " + text);
            return wxID_OK;
        }
        if (IsHostDialog(dialog)) return wxID_NONE;
        if (fSteps.empty() && fBatch) {
            std::fprintf(stderr, "vhost: dialog \"%s\" opened with no scripted answer left: cancelled\n",
                         TitleOf(dialog).c_str());
            VhostPrint("dialog \"" + TitleOf(dialog) + "\" cancelled: no scripted answer left");
            return wxID_CANCEL;
        }
        fOpen.push_back(dialog);
        Schedule();
        return wxID_NONE;
    }

    void Exit(wxDialog* dialog) override {
        fPainted.erase(dialog);
        fWaits.erase(dialog);
        for (auto it = fOpen.begin(); it != fOpen.end(); ++it)
            if (*it == dialog) {
                fOpen.erase(it);
                break;
            }
        Schedule();
    }

    void Notify() override {
        if (fOpen.empty()) return;
        if (fSteps.empty()) {
            if (fBatch && !fGrace.IsRunning()) fGrace.StartOnce(kGraceMilliseconds);
            return;
        }
        // A person answers a dialog once it stands on the screen, drawn: its first picture is part of its
        // cost, not a race with the first answer.
        // (A dialog that has not drawn itself within a few seconds is answered all the same.)
        wxDialog* dialog = fOpen.back();
        if (!fPainted.count(dialog) && ++fWaits[dialog] < kPaintWaits) {
            StartOnce(20);
            return;
        }
        Step step = fSteps.front();
        fSteps.pop_front();
        Run(step, dialog);
        Schedule();
    }

    size_t Left() const { return fSteps.size(); }

private:
    void Schedule() {
        fGrace.Stop();
        if (!fOpen.empty() && !IsRunning()) StartOnce(20);
    }

    void EndLeftOpen() {
        if (fOpen.empty() || !fSteps.empty()) return;
        wxDialog* dialog = fOpen.back();
        std::fprintf(stderr, "vhost: dialog \"%s\" left open by the script: cancelled\n", TitleOf(dialog).c_str());
        VhostPrint("dialog \"" + TitleOf(dialog) + "\" cancelled: the script left it open");
        if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    }

    void Run(const Step& step, wxDialog* dialog) {
        wxWindow* control = step.item ? dialog->FindWindow(step.item) : nullptr;
        // The log names the box or button the step works as a person reads it.
        auto* labelled = dynamic_cast<wxCheckBox*>(control) || dynamic_cast<wxAnyButton*>(control)
                             ? static_cast<wxControl*>(control)
                             : nullptr;
        const std::string label = labelled ? std::string(labelled->GetLabelText().utf8_str()) : std::string();
        VhostPrint("dialog \"" + TitleOf(dialog) + "\": " + step.word +
                   (step.item ? " " + std::to_string(step.item) : "") +
                   (step.text.empty() ? "" : " \"" + step.text + "\"") + (label.empty() ? "" : " (\"" + label + "\")"));
        if (step.item && !control) {
            std::fprintf(stderr, "vhost: dialog script line %d: no item %d in \"%s\"\n", step.line, step.item,
                         TitleOf(dialog).c_str());
            return;
        }
        if (step.word == "set") {
            if (auto* text = dynamic_cast<wxTextCtrl*>(control)) {
                text->SetValue(wxString::FromUTF8(step.text.c_str()));
                SendKey(text, WXK_END);  // what typing would tell the item's tracker
            } else if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
                bool on = step.text == "on" || step.text == "1" || step.text == "true";
                if (box->GetValue() != on) ClickControl(box);
            } else if (wxTextCtrl* field = TextFieldOf(control)) {
                // A number field with arrows: typed into its text, then Return, as a person would.
                field->SetValue(wxString::FromUTF8(step.text.c_str()));
                SendKey(field, WXK_END);
                wxCommandEvent enter(wxEVT_TEXT_ENTER, field->GetId());
                enter.SetEventObject(field);
                field->GetEventHandler()->ProcessEvent(enter);
            } else {
                control->SetLabel(wxString::FromUTF8(step.text.c_str()));
            }
        } else if (step.word == "click") {
            ClickControl(control);
        } else if (step.word == "caution") {
            if (wxWindow* button = dialog->FindWindow(step.text == "ok" ? 1 : 2)) ClickControl(button);
        } else if (step.word == "return") {
            SendKey(dialog, WXK_RETURN);
        } else if (step.word == "escape") {
            SendKey(dialog, WXK_ESCAPE);
        } else if (step.word == "end") {
            if (dialog->IsModal()) dialog->EndModal(step.item);
        }
    }

    std::deque<Step> fSteps;
    std::vector<wxDialog*> fOpen;
    std::set<wxDialog*> fPainted;     // open dialogs that have drawn themselves
    std::map<wxDialog*, int> fWaits;  // timer ticks an open dialog has waited for its first drawing
    wxTimer fGrace;
    bool fBatch;
};

DialogScript* sScript = nullptr;

}  // namespace

bool VhostLoadDialogScript(const std::string& path, bool batch, std::string* error) {
    std::deque<Step> steps;
    if (!path.empty()) {
        std::ifstream in(path);
        if (!in) {
            *error = "cannot read the dialog script " + path;
            return false;
        }
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::vector<std::string> words;
            if (!VhostSplitLine(line, &words)) {
                *error = path + ":" + std::to_string(number) + ": unclosed quote";
                return false;
            }
            if (words.empty()) continue;
            Step step;
            step.word = words[0];
            step.line = number;
            auto item = [&](size_t index) {
                char* end = nullptr;
                long value = index < words.size() ? std::strtol(words[index].c_str(), &end, 10) : 0;
                return index < words.size() && end && *end == 0 ? (int)value : -1;
            };
            bool ok = true;
            if (step.word == "set") {
                step.item = item(1);
                ok = words.size() == 3 && step.item > 0;
                if (ok) step.text = words[2];
            } else if (step.word == "click" || step.word == "end") {
                step.item = item(1);
                ok = words.size() == 2 && step.item >= 0;
            } else if (step.word == "caution") {
                ok = words.size() == 2 && (words[1] == "ok" || words[1] == "cancel");
                if (ok) step.text = words[1];
            } else if (step.word == "return" || step.word == "escape") {
                ok = words.size() == 1;
            } else {
                ok = false;
            }
            if (!ok) {
                *error = path + ":" + std::to_string(number) +
                         ": a step is one of: set ITEM TEXT, click ITEM, caution ok|cancel, return, escape, end RESULT";
                return false;
            }
            steps.push_back(step);
        }
    }
    delete sScript;
    sScript = new DialogScript(std::move(steps), batch);
    return true;
}

size_t VhostDialogStepsLeft() { return sScript ? sScript->Left() : 0; }

void VhostEndDialogScript() {
    delete sScript;
    sScript = nullptr;
}
