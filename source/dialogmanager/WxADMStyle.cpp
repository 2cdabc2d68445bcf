// The compact look of the dialogs' controls, as one style sheet of the toolkit for every dialog of ours.
#include "WxADMStyle.h"

#include <wx/window.h>

// The few calls of the toolkit's own library (which wxWidgets runs on; its headers are not installed) that
// add a style sheet and mark a window with a style class.
extern "C" {
typedef struct _GtkWidget GtkWidget;
typedef struct _GtkCssProvider GtkCssProvider;
typedef struct _GtkStyleContext GtkStyleContext;
typedef struct _GtkStyleProvider GtkStyleProvider;
typedef struct _GdkScreen GdkScreen;
typedef struct _GError GError;
GtkCssProvider* gtk_css_provider_new(void);
int gtk_css_provider_load_from_data(GtkCssProvider* provider, const char* data, long length, GError** error);
void gtk_style_context_add_provider_for_screen(GdkScreen* screen, GtkStyleProvider* provider, unsigned priority);
GdkScreen* gdk_screen_get_default(void);
GtkStyleContext* gtk_widget_get_style_context(GtkWidget* widget);
void gtk_style_context_add_class(GtkStyleContext* context, const char* name);
}

namespace {

// Above the theme, below what a user sets in their own style sheet.
constexpr unsigned kApplicationPriority = 600;

// Only windows of the dialog class get the small insets and the greyed boxes; the host's own windows keep the
// theme's.
constexpr const char kDialogClass[] = "velosta-dialog";
constexpr const char kCompactStyle[] =
    ".velosta-dialog entry { padding-left: 2px; padding-right: 2px; }\n"
    ".velosta-dialog combobox button { padding-left: 2px; padding-right: 2px; }\n"
    ".velosta-dialog checkbutton { padding-top: 0; padding-bottom: 0; }\n"
    // The theme draws a ticked box that cannot be changed in the blue of one that can: grey, as the unticked
    // ones and the labels are.
    ".velosta-dialog check:checked:disabled { background-image: image(#edeceb); border-color: #cdc7c2;"
    " box-shadow: none; color: #929595; }\n";

}  // namespace

void WxUseCompactControls(wxWindow* dialog)
{
    static bool installed = false;
    GdkScreen* screen = gdk_screen_get_default();
    if (dialog == nullptr || screen == nullptr)
        return;
    if (!installed) {
        installed = true;
        GtkCssProvider* provider = gtk_css_provider_new();
        gtk_css_provider_load_from_data(provider, kCompactStyle, -1, nullptr);
        gtk_style_context_add_provider_for_screen(screen, reinterpret_cast<GtkStyleProvider*>(provider),
                                                  kApplicationPriority);
    }
    if (GtkWidget* widget = reinterpret_cast<GtkWidget*>(dialog->GetHandle()))
        gtk_style_context_add_class(gtk_widget_get_style_context(widget), kDialogClass);
}
