// A test peer of the information web service on 127.0.0.1: it records each request, deciphers the
// parameters with the test key, serves scripted entries and misbehaves on request.
#pragma once

#include "ParameterCipher.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace infoservice {

enum class Behaviour {
    Entries,          // the scripted entries
    Fault,            // a SOAP fault with status 500
    ErrorMessage,     // the service's own error message, and no entries
    NilTitles,        // a nil title list
    ShortLists,       // link and date lists with only the first entry's texts
    Undecipherable,   // the second entry's title is not a ciphertext of the key
    Silence,          // reads the request and never answers
    Drop,             // reads the request and closes the connection
    Oversized,        // a reply of oversizeBytes, announced by its Content-Length
    OversizedStream,  // a reply of oversizeBytes without a length, ended by closing the connection
    Redirect,         // a 302 to the same endpoint
    NotFound,         // a 404 HTML page
    EmptyReply,       // status 200 with no body
};

struct ServedEntry {
    std::string date;  // sent as it stands (YYYYMMDD)
    std::string title;
    std::string contents;
    std::string url;
};

struct RecordedRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased
    std::string body;
    std::string methodName;                                       // local name of the body's method element
    std::string methodNamespace;                                  // its namespace URI
    std::vector<std::pair<std::string, std::string>> parameters;  // name, deciphered value ("?" when not)

    std::string Header(const std::string& lowerName) const;
};

class InfoService {
public:
    // The key the service deciphers and enciphers with; https makes a key pair and a certificate for
    // 127.0.0.1 at start.
    explicit InfoService(const onlineinfo::CipherKey& key, bool https = false);
    ~InfoService();
    InfoService(const InfoService&) = delete;
    InfoService& operator=(const InfoService&) = delete;

    bool Start(std::string& error);
    void Stop();

    uint16_t Port() const { return port_; }
    std::string Endpoint() const;  // http(s)://127.0.0.1:<port>/tvws/tvws.asmx
    std::string Namespace() const { return "http://127.0.0.1/tvws/"; }
    std::string CaFile() const { return caFile_; }  // PEM of the certificate (https)

    void SetEntries(std::vector<ServedEntry> entries);
    void SetBehaviour(Behaviour behaviour);
    void SetErrorMessage(std::string text);
    void SetOversizeBytes(size_t bytes);

    std::vector<RecordedRequest> Requests() const;

    // The reply body for the current script (also used to make fuzz seeds).
    std::string ReplyBody() const;

private:
    void Serve();
    void HandleConnection(int fd);

    onlineinfo::CipherKey key_;
    bool https_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::thread thread_;
    void* sslCtx_ = nullptr;
    std::string caFile_;

    mutable std::mutex mutex_;
    std::vector<ServedEntry> entries_;
    Behaviour behaviour_ = Behaviour::Entries;
    std::string errorMessage_;
    size_t oversizeBytes_ = 4u << 20;
    std::vector<RecordedRequest> requests_;
};

// Settings text for the program to talk to this service with the given key texts.
std::string SettingsFor(const InfoService& service, const std::string& keyText, const std::string& ivText,
                        long totalTimeoutMs = 3000, const std::string& extra = "");

// The test key's texts (the key of no real service).
inline constexpr const char* kTestKeyText = "VelostaTestKey";
inline constexpr const char* kTestIVText = "InfoTestIV";

}  // namespace infoservice
