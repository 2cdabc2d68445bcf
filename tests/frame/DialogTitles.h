// A hook that answers every modal dialog of the test at once, without showing it, and notes its title.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <wx/defs.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

// The dialogs are answered in the order they open with the answers given, then as a cancel.
class DialogTitles : public wxModalDialogHook {
public:
    explicit DialogTitles(std::vector<int> given = {}) : answers(std::move(given)) { Register(); }
    ~DialogTitles() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        titles.push_back(std::string(dialog->GetTitle().utf8_str()));
        const size_t n = titles.size() - 1;
        return n < answers.size() ? answers[n] : wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
    std::vector<int> answers;
    std::vector<std::string> titles;
};
