// The getSoftware web-service call: request, transport over libcurl, and the reply turned into entries.
#pragma once

#include "InfoXml.h"
#include "OnlineSettings.h"
#include "ParameterCipher.h"

#include <string>
#include <string_view>
#include <vector>

namespace onlineinfo {

// One information entry as listed, stored and merged.
struct InfoEntry {
    bool checked = false;
    std::string date;  // YYYY-MM-DD
    std::string title;
    std::string contents;
    std::string url;
    bool hidden = false;  // not shown: ticked before and started with "-N"
};

inline constexpr const char* kServiceMethod = "getSoftware";

// The SOAP 1.1 envelope of the call, with the three enciphered parameters in their order.
std::string BuildGetSoftwareRequest(std::string_view methodNamespace, std::string_view product,
                                    std::string_view version, std::string_view locale);

// The reply's parts by name. A missing or malformed envelope or a SOAP fault sets fault.
struct SoapReply {
    bool fault = false;
    bool hasErrorMsg = false;
    std::string errorMsg;  // enciphered
    bool hasTitles = false;
    bool titlesNil = false;
    std::vector<std::string> titles, urls, dates;  // enciphered texts, in reply order
};

SoapReply ParseGetSoftwareReply(std::string_view xml);

// Splits a deciphered title text "<title><contents>" into its two parts.
void SplitTitleText(std::string_view text, std::string& title, std::string& contents);
// YYYYMMDD to YYYY-MM-DD; a shorter text gets each hyphen only when it is long enough to have one.
std::string HyphenateDate(std::string_view digits);

// One record per title; a missing or undecipherable text is empty and the entry is kept.
std::vector<InfoEntry> EntriesFromReply(const SoapReply& reply, const CipherKey& key);

// Transport: one POST, with the settings' time-outs, reply cap and certificate checks.
struct HttpReply {
    bool ok = false;  // a complete reply arrived
    long status = 0;
    std::string body;
    std::string error;  // why it failed
};
HttpReply PostSoapRequest(const OnlineSettings& settings, const std::string& soapAction, const std::string& body);

enum class FetchStatus {
    Ok,            // entries appended (possibly none)
    Fault,         // transport error, SOAP fault, unusable reply or cipher setting
    ServiceError,  // the service's own error message (message holds it, deciphered)
};

struct FetchResult {
    FetchStatus status = FetchStatus::Fault;
    std::string message;  // ServiceError: the service's text, shown verbatim
    std::string detail;   // Fault: the reason, for the diagnostic stream
};

// Runs the call and appends one entry per reply entry to array. With errNotDisplayed set the service's own
// error message does not stop the reading of the entries.
FetchResult GetInformation(const OnlineSettings& settings, const std::string& product, const std::string& version,
                           const std::string& locale, bool errNotDisplayed, std::vector<InfoEntry>& array);

}  // namespace onlineinfo
