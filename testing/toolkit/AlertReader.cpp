// A library preloaded into a program under test (VLOnlineInfo): each message alert the program runs is read
// once it is on the screen, the texts of its visible labels are appended to the file named by
// $VELOSTA_ALERT_LOG, one a line, and its OK is pressed, as the person would. Without the variable the
// alerts run as ever.
#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ToolkitCalls.h"

namespace {

struct RunningAlert {
    GtkWidget* dialog;
    const char* log;
    bool answered;
};

// The visible labels under widget, in the order the alert lays them out.
void AppendLabels(GtkWidget* widget, gpointer out) {
    auto* text = static_cast<std::string*>(out);
    if (toolkit::IsA(widget, gtk_label_get_type())) {
        const char* label = gtk_label_get_text(widget);
        if (gtk_widget_get_visible(widget) && label != nullptr && *label != '\0') text->append(label) += '\n';
    } else if (toolkit::IsA(widget, gtk_container_get_type())) {
        gtk_container_foreach(widget, AppendLabels, out);
    }
}

// Looks again until the alert is on the screen; then logs what it says and presses OK.
gboolean AnswerOnceShown(gpointer data) {
    auto* alert = static_cast<RunningAlert*>(data);
    if (!gtk_widget_get_mapped(alert->dialog)) return G_SOURCE_CONTINUE;
    std::string text;
    AppendLabels(gtk_message_dialog_get_message_area(alert->dialog), &text);
    std::ofstream(alert->log, std::ios::app | std::ios::binary) << text;
    alert->answered = true;
    gtk_dialog_response(alert->dialog, kGtkResponseOk);
    return G_SOURCE_REMOVE;
}

}  // namespace

// wxWidgets runs its message dialogs through this call of the toolkit; the toolkit's own follows.
extern "C" int gtk_dialog_run(GtkWidget* dialog) {
    using Run = int (*)(GtkWidget*);
    static const Run toolkitRun = reinterpret_cast<Run>(dlsym(RTLD_NEXT, "gtk_dialog_run"));
    const char* log = std::getenv("VELOSTA_ALERT_LOG");
    RunningAlert alert{dialog, log, false};
    unsigned source = 0;
    if (log != nullptr && *log != '\0' && toolkit::IsA(dialog, gtk_message_dialog_get_type()))
        source = g_timeout_add(10, AnswerOnceShown, &alert);
    const int response = toolkitRun(dialog);
    if (source != 0 && !alert.answered) g_source_remove(source);  // ended otherwise: nothing to look for
    return response;
}
