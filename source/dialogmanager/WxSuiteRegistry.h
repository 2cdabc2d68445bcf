// The dialog layer's entry: suites by name and version, the suite tables, and the wx application.
#pragma once

#include <string>

#include <wx/app.h>

#include "ADMBasic.h"
#include "ADMDialog.h"
#include "ADMDialogGroup.h"
#include "ADMDrawer.h"
#include "ADMEntry.h"
#include "ADMHost.h"
#include "ADMIcon.h"
#include "ADMImage.h"
#include "ADMItem.h"
#include "ADMList.h"
#include "ADMNotifier.h"
#include "ADMTracker.h"

// Looks the suite up by exact name and version, fills its table and stores the table's address in
// the suite pointer whose address is `suitePointer` (any `const XSuite**`). An unknown name or
// version leaves the pointer untouched and still returns 0.
ASErr AcquireWxSuite(const char* name, ASInt32 version, void* suitePointer);

// The toolkit's application object: installed once at start-up, no main loop of its own.
class WxWidgetsApp : public wxApp {
public:
    bool OnInit() override;
};

// Start-up and shut-down of the toolkit inside the host: initialise wx without a command line,
// install one WxWidgetsApp and run its OnInit. Returns false when the toolkit cannot start
// (no display); nothing is left installed then.
bool WxStartApplication();
// Calls the application's exit handler; the toolkit itself stays up, as the host goes on.
void WxExitApplication();

// The toolkit's own texts (the colour chooser's, its stock buttons) in the interface language of the locale code
// ("ja_JP"): GTK translates them through gettext, which takes the LANGUAGE list first. Set where the toolkit's
// translations of that language are installed (the list the process started with stays behind it), and for
// English, whose texts are the untranslated ones (alone). gettext reads the list in every locale but "C".
void WxUseToolkitLanguage(const char* localeCode);

// While it lives, the messages locale is one where gettext reads the LANGUAGE list that WxUseToolkitLanguage set:
// "C.UTF-8" in place of "C" or "POSIX", whose texts are the same untranslated ones. Numbers and the other categories
// stay as they are. Nothing changes where no toolkit language was set or the messages locale is another.
class WxToolkitMessages {
public:
    WxToolkitMessages();
    ~WxToolkitMessages();
    WxToolkitMessages(const WxToolkitMessages&) = delete;
    WxToolkitMessages& operator=(const WxToolkitMessages&) = delete;

private:
    std::string saved;  // the messages locale to restore; empty when nothing was changed
};

// The suite tables and the procedures that fill them (each in the file of its concern).
extern ADMBasicSuite5 wxADMBasicSuite5;
extern ADMDialogSuite3 wxADMDialogSuite3;
extern ADMItemSuite4 wxADMItemSuite4;
extern ADMDrawerSuite7 wxADMDrawerSuite7;
extern ADMNotifierSuite1 wxADMNotifierSuite1;
extern ADMIconSuite1 wxADMIconSuite1;
extern ADMListSuite1 wxADMListSuite1;
extern ADMEntrySuite2 wxADMEntrySuite2;
extern ADMTrackerSuite2 wxADMTrackerSuite2;
extern ADMImageSuite1 wxADMImageSuite1;
extern ADMDialogGroupSuite1 wxADMDialogGroupSuite1;
extern ADMHostSuite6 wxADMHostSuite6;

void WxADMBasic5AcquireProc();
void WxADMDialog3AcquireProc();
void WxADMItem4AcquireProc();
void WxADMDrawer7AcquireProc();
void WxADMNotifier1AcquireProc();
void WxADMIcon1AcquireProc();
void WxADMList1AcquireProc();
void WxADMEntry2AcquireProc();
void WxADMTracker2AcquireProc();
void WxADMImage1AcquireProc();
void WxADMDialogGroup1AcquireProc();
void WxADMHost6AcquireProc();
