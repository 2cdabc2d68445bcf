// A library preloaded into a program under test (VLOnlineInfo): each message alert the program runs is read
// once it is on the screen: its title and the texts of its visible labels are appended to the file named by
// $VELOSTA_ALERT_LOG, one a line, the title first as "title: ...". The alert runs as ever and waits for its
// answer: the test gives it with a real key or click.
#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ToolkitCalls.h"

namespace {

struct RunningAlert {
    GtkWidget* dialog;
    const char* log;
    bool read;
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

// Looks again until the alert is on the screen; then logs what it says.
gboolean ReadOnceShown(gpointer data) {
    auto* alert = static_cast<RunningAlert*>(data);
    if (!gtk_widget_get_mapped(alert->dialog)) return G_SOURCE_CONTINUE;
    const char* title = gtk_window_get_title(alert->dialog);
    std::string text = std::string("title: ") + (title != nullptr ? title : "") + "\n";
    AppendLabels(gtk_message_dialog_get_message_area(alert->dialog), &text);
    std::ofstream(alert->log, std::ios::app | std::ios::binary) << text;
    alert->read = true;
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
        source = g_timeout_add(10, ReadOnceShown, &alert);
    const int response = toolkitRun(dialog);
    if (source != 0 && !alert.read) g_source_remove(source);  // ended before it was seen: nothing to look for
    return response;
}
