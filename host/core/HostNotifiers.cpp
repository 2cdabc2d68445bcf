// Notifiers of the stand-in host: registration by notification type, the active flag, and delivery.
#include <memory>

#include "AIMessages.h"
#include "AINotifier.h"
#include "HostServices.h"

namespace {
// A registration; a null owner marks one whose plug-in was reset, and both FindNotifier and
// delivery skip it.
struct Notifier {
    SPPluginRef owner;
    std::string name;
    std::string type;
    bool active = true;
};
}  // namespace

// Records stay allocated until the reset so that an old handle is recognised and refused.
static std::vector<std::unique_ptr<Notifier>> sNotifiers;

// A handle is the record's address; it is refused once its owner has been cleared.
static Notifier* FindNotifier(AINotifierHandle handle) {
    for (auto& notifier : sNotifiers)
        if (reinterpret_cast<AINotifierHandle>(notifier.get()) == handle && notifier->owner) return notifier.get();
    return nullptr;
}

static ASErr NotifierAdd(SPPluginRef plugin, const char* name, const char* type, AINotifierHandle* handle) {
    if (!HostIsPlugin(plugin) || !name || !type || !handle) return kSPBadParameterError;
    // New notifiers start active; the same name and type may be registered more than once, and
    // each registration is delivered separately.
    sNotifiers.push_back(std::make_unique<Notifier>(Notifier{plugin, name, type}));
    *handle = reinterpret_cast<AINotifierHandle>(sNotifiers.back().get());
    HostRecord("notifier added: \"" + std::string(name) + "\" for \"" + type + "\" by " + plugin->name);
    return kNoErr;
}

static ASErr NotifierSetActive(AINotifierHandle handle, ASBoolean active) {
    Notifier* notifier = FindNotifier(handle);
    if (!notifier) return kSPBadParameterError;
    // A record is written only when the state changes, so repeated calls with the same value leave
    // no entries.
    if (notifier->active != (active != 0))
        HostRecord("notifier \"" + notifier->name + "\" " + (active ? "activated" : "deactivated"));
    notifier->active = active != 0;
    return kNoErr;
}

static ASErr NotifierIsActive(AINotifierHandle handle, ASBoolean* active) {
    Notifier* notifier = FindNotifier(handle);
    if (!notifier || !active) return kSPBadParameterError;
    *active = notifier->active;
    return kNoErr;
}

static const AINotifierSuite sAINotifier = {
    .AddNotifier = NotifierAdd,
    .SetNotifierActive = NotifierSetActive,
    .IsNotifierActive = NotifierIsActive,
};

void HostSendNotification(const char* type, void* data) {
    if (!type) return;
    HostRecord(std::string("notification: ") + type);
    // By index: a notifier may register others or switch itself off while it is delivered.
    for (size_t i = 0; i < sNotifiers.size(); ++i) {
        Notifier* notifier = sNotifiers[i].get();
        // The type is compared by content; notifiers added during delivery are reached in the same
        // pass when their type matches, because size is read again each turn.
        if (!notifier->owner || !notifier->active || notifier->type != type) continue;
        AINotifierMessage message{};
        HostSetupMessage(notifier->owner, &message.d);
        message.notifier = reinterpret_cast<AINotifierHandle>(notifier);
        message.type = type;
        message.notifyData = data;
        // The result is only recorded: a failing notifier does not stop delivery to the rest.
        ASErr result = HostDeliver(notifier->owner, kCallerAINotify, kSelectorAINotify, &message);
        HostRecord("  delivered to \"" + notifier->name + "\"" +
                   (result ? " (result " + HostCodeText(result) + ")" : ""));
    }
}

void HostResetNotifiers(SPPluginRef owner) {
    // A null owner frees all records, so old handles stop matching; for a given owner the records
    // stay, with owner cleared.
    if (!owner) {
        sNotifiers.clear();
        return;
    }
    for (auto& notifier : sNotifiers)
        if (notifier->owner == owner) notifier->owner = nullptr;  // the handle turns invalid
}

void HostInstallNotifiers(HostSuiteRegistry& r) { r.AddSuite(kAINotifierSuite, kAINotifierSuiteVersion, &sAINotifier); }
