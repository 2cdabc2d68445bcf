// The suites the stand-in host serves, by name and version, and the seams where the host's
// document and operation modules add their suites, commands and document handling.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "AIGeometry.h"

struct HostSuiteRegistry {
    // Serves suite (a table of procedures that lives as long as the host) under name and version.
    // Adding the same name and version again replaces the table.
    ASErr AddSuite(const char* name, ASInt32 version, const void* suite);

    // One more use of the suite; kSPSuiteNotFoundError for an unknown name or version.
    ASErr Acquire(const char* name, ASInt32 version, const void** suite);
    // One use less; kSPCantReleaseError when a served suite has no use left. A suite that is not
    // served holds nothing, so its release succeeds: a plug-in walking its whole import table
    // (which names suites of other hosts too) must not stop at the first one this host lacks.
    ASErr Release(const char* name, ASInt32 version);
    // How many uses the suite has now (0 for an unknown one).
    int UseCount(const char* name, ASInt32 version) const;
    bool Has(const char* name, ASInt32 version) const;
    void Clear();

    // A host command reached like a sibling plug-in: a menu item of that name in the host group
    // groupName (created when missing) whose owner answers messages through proc.
    using CommandProc = std::function<ASErr(const char* caller, const char* selector, void* message)>;
    ASErr AddHostCommand(const char* itemName, const char* groupName, CommandProc proc);

    // How the host opens a document by name (vhost --open). The document module sets it; *document
    // is what the "AI Document Opened Notifier" then carries, and *error what went wrong when it fails (the
    // reader's words, naming the file). Unset: the document is only a name.
    std::function<ASErr(const std::string& name, void** document, std::string* error)> openDocument;
    // Closes every open document when the host quits (may be unset).
    std::function<void()> closeDocuments;
    // The view that annotations are drawn in (may be unset: annotators then get a null view).
    std::function<AIDocumentViewHandle()> currentView;

private:
    struct Entry {
        const void* suite = nullptr;
        int uses = 0;
    };
    std::map<std::pair<std::string, ASInt32>, Entry> fSuites;
};

// The registry of the running host.
HostSuiteRegistry& HostSuites();

// Delivers a host notification (e.g. kAIDocumentOpenedNotifier) to every active notifier
// registered for type, in the order of registration.
void HostSendNotification(const char* type, void* data);

// Defined by the document module (host/document): adds the document suites. The host calls it
// once while it sets up its suites, after its own services are registered.
void HostInstallDocumentSuites(HostSuiteRegistry& registry);
// Defined by the operations module (host/ops): adds the path-operation, action, expand,
// draw-art and file-format suites and the host commands ("OffsetPath v22", ...). Called after
// HostInstallDocumentSuites.
void HostInstallOperationSuites(HostSuiteRegistry& registry);
