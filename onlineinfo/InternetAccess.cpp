// The getSoftware call over libcurl and the reading of its reply.
#include "InternetAccess.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <sys/socket.h>

#include <mutex>

#include "LoopbackGuard.h"

namespace onlineinfo {

namespace {

// The namespace URI declared for the envelope's soap prefix.
constexpr const char* kSoapEnvelope = "http://schemas.xmlsoap.org/soap/envelope/";

// Reads an attribute whose local name is "nil", such as xsi:nil; both "true" and "1" count as nil.
bool IsNil(const XmlNode& part) {
    const std::string* nil = part.Attribute("nil");
    return nil && (*nil == "true" || *nil == "1");
}

// The texts of a part: its "string" children, or its own text when it has none.
std::vector<std::string> PartTexts(const XmlNode& part) {
    // A part whose children include none named "string" yields no texts, and its own text is
    // ignored in that case.
    std::vector<std::string> texts;
    for (const XmlNode& c : part.children)
        if (c.LocalName() == "string") texts.push_back(c.text);
    if (texts.empty() && part.children.empty() && !part.text.empty()) texts.push_back(part.text);
    return texts;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// ctx pairs the output string with the byte cap. Returning fewer bytes than offered makes curl end
// with CURLE_WRITE_ERROR, which PostSoapRequest reports as an oversized reply. For example, with a
// cap of 1000 and 900 bytes held, a 200-byte chunk returns 0.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* ctx = static_cast<std::pair<std::string*, size_t>*>(user);
    size_t n = size * count;
    if (ctx->first->size() + n > ctx->second) return 0;  // over the cap: curl aborts the transfer
    ctx->first->append(data, n);
    return n;
}

// Every socket curl opens, for the service or anything on the way, passes the loopback guard first: a
// refused address gets no socket, and so no connection is tried.
curl_socket_t OpenGuardedSocket(void* user, curlsocktype, curl_sockaddr* address) {
    // The refusal text goes into the string that PostSoapRequest passed as CURLOPT_OPENSOCKETDATA,
    // so it can replace curl's generic connection error.
    auto* refusal = static_cast<std::string*>(user);
    if (!PlatformSocketAddressAllowed(&address->addr, address->addrlen, refusal)) return CURL_SOCKET_BAD;
    return socket(address->family, address->socktype, address->protocol);
}

// Under the loopback guard a host name other than "localhost" is refused before curl looks it up: the
// look-up alone would ask the name server. Address literals are left to OpenGuardedSocket.
bool HostMayBeLookedUp(const std::string& url, std::string& refusal) {
    // Without the guard, every host may be looked up.
    if (!PlatformLoopbackOnly()) return true;
    CURLU* parsed = curl_url();
    char* host = nullptr;
    bool literal = false;
    // When curl cannot parse the URL or find its host, literal stays false and
    // PlatformAddressHostAllowed decides.
    if (parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        std::string name = host;
        in_addr v4;
        in6_addr v6;
        // curl returns IPv6 literals in brackets, so the brackets are stripped before inet_pton:
        // "[::1]" is tested as "::1".
        literal = inet_pton(AF_INET, name.c_str(), &v4) == 1 ||
                  (name.size() > 2 && name.front() == '[' &&
                   inet_pton(AF_INET6, name.substr(1, name.size() - 2).c_str(), &v6) == 1);
    }
    curl_free(host);
    curl_url_cleanup(parsed);
    return literal || PlatformAddressHostAllowed(url.c_str(), &refusal);
}

}  // namespace

// Each of the three values is escaped before it goes into its element, so a "<" or "&" in the
// enciphered text cannot break the envelope. The parameters are sent in the order productNo,
// productVer, localeID.
std::string BuildGetSoftwareRequest(std::string_view methodNamespace, std::string_view product,
                                    std::string_view version, std::string_view locale) {
    std::string out;
    out.reserve(640);
    out +=
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap=\"";
    out += kSoapEnvelope;
    out +=
        "\" soap:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\n<soap:Body>\n<m:getSoftware xmlns:m=\"";
    AppendXmlEscaped(out, methodNamespace);
    out += "\">\n";
    const std::pair<const char*, std::string_view> params[] = {
        {"productNo", product}, {"productVer", version}, {"localeID", locale}};
    for (const auto& [name, value] : params) {
        out += "<m:";
        out += name;
        out += " xsi:type=\"xsd:string\">";
        AppendXmlEscaped(out, value);
        out += "</m:";
        out += name;
        out += ">\n";
    }
    out += "</m:getSoftware>\n</soap:Body>\n</soap:Envelope>\n";
    return out;
}

SoapReply ParseGetSoftwareReply(std::string_view xml) {
    SoapReply reply;
    XmlNode root;
    std::string error;
    const XmlNode* body = nullptr;
    // Any of these counts as a fault: XML that does not parse, a root whose local name is not
    // Envelope (its namespace is not checked), no Body, an empty Body, or a Fault as Body's first
    // child.
    if (!ParseXml(xml, root, error) || root.LocalName() != "Envelope" || !(body = root.Child("Body")) ||
        body->children.empty() || body->children.front().LocalName() == "Fault") {
        reply.fault = true;
        return reply;
    }
    // The response is Body's first child, whatever its name.
    const XmlNode& response = body->children.front();
    // An errorMsg counts only when it is not nil and its first text is non-empty.
    if (const XmlNode* e = response.Child("errorMsg"); e && !IsNil(*e)) {
        std::vector<std::string> t = PartTexts(*e);
        if (!t.empty() && !t.front().empty()) {
            reply.hasErrorMsg = true;
            reply.errorMsg = t.front();
        }
    }
    // hasTitles and titlesNil tell a missing versionTitle, which GetInformation rejects, apart
    // from a nil one, which yields no entries.
    if (const XmlNode* t = response.Child("versionTitle")) {
        reply.hasTitles = true;
        reply.titlesNil = IsNil(*t);
        if (!reply.titlesNil) reply.titles = PartTexts(*t);
    }
    if (const XmlNode* u = response.Child("infoUrl")) reply.urls = PartTexts(*u);
    // The dates are read from the part named "updataSize".
    if (const XmlNode* d = response.Child("updataSize")) reply.dates = PartTexts(*d);
    return reply;
}

// Skips space and any run of '<' or '>' before the title and before the contents. For example,
// "<New> details" gives the title "New" and the contents "details". Space just before a delimiter
// stays in the title, and text after the contents' next '<' or '>' is dropped.
void SplitTitleText(std::string_view text, std::string& title, std::string& contents) {
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    };
    auto skipDelims = [&] {
        skipSpace();
        while (i < text.size() && (text[i] == '<' || text[i] == '>')) ++i;
        skipSpace();
    };
    auto upToDelim = [&] {
        size_t b = i;
        while (i < text.size() && text[i] != '<' && text[i] != '>') ++i;
        return std::string(text.substr(b, i - b));
    };
    skipDelims();
    title = upToDelim();
    skipDelims();
    contents = upToDelim();
}

// Inserting at 6 before 4 keeps the first offset valid: "12345678" becomes "123456-78", then
// "1234-56-78". Five digits give "1234-5", and four or fewer stay unchanged.
std::string HyphenateDate(std::string_view digits) {
    std::string out(digits);
    if (out.size() > 6) out.insert(6, "-");
    if (out.size() > 4) out.insert(4, "-");
    return out;
}

std::vector<InfoEntry> EntriesFromReply(const SoapReply& reply, const CipherKey& key) {
    std::vector<InfoEntry> entries;
    if (reply.fault || reply.titlesNil) return entries;
    // A missing index, or a text that cannot be deciphered, becomes an empty string, so one bad
    // field never drops an entry.
    auto decipher = [&](const std::vector<std::string>& list, size_t i) -> std::string {
        if (i >= list.size()) return {};
        return DecryptWithData(key, list[i]).value_or(std::string());
    };
    // The number of entries follows titles alone; shorter url or date lists leave those fields
    // empty.
    entries.reserve(reply.titles.size());
    for (size_t i = 0; i < reply.titles.size(); ++i) {
        InfoEntry e;
        SplitTitleText(decipher(reply.titles, i), e.title, e.contents);
        e.url = decipher(reply.urls, i);
        e.date = HyphenateDate(decipher(reply.dates, i));
        entries.push_back(std::move(e));
    }
    return entries;
}

HttpReply PostSoapRequest(const OnlineSettings& settings, const std::string& soapAction, const std::string& body) {
    static std::once_flag sInit;
    // curl_global_init runs once per process, before any handle is created.
    std::call_once(sInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpReply reply;
    const std::string& url = settings.endpoint;
    // The scheme is checked before curl sees the address, so other schemes are never tried.
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) {
        reply.error = "the endpoint is not an http: or https: address";
        return reply;
    }
    CURLU* parsed = curl_url();
    // parsed only validates the address; curl parses the URL again for the transfer.
    bool valid = parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    curl_url_cleanup(parsed);
    if (!valid) {
        reply.error = "the endpoint is not a valid address";
        return reply;
    }
    std::string refusal;
    if (!HostMayBeLookedUp(url, refusal)) {
        reply.error = refusal;
        return reply;
    }

    CURL* curl = curl_easy_init();
    if (!curl) {
        reply.error = "cannot create a transfer";
        return reply;
    }
    std::string action = "SOAPAction: \"" + soapAction + "\"";
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: text/xml; charset=utf-8");
    headers = curl_slist_append(headers, action.c_str());
    // An empty "Expect:" keeps curl from sending "Expect: 100-continue" and waiting before it
    // sends the body.
    headers = curl_slist_append(headers, "Expect:");
    // Collect appends into reply.body and stops at maxReplyBytes.
    std::pair<std::string*, size_t> sink{&reply.body, settings.maxReplyBytes};
    char curlError[CURL_ERROR_SIZE] = "";

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Only http and https are allowed, also for redirects, and redirects are not followed at all.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, settings.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs);
    // Keeps curl from using signals for its timeouts and name look-ups.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Loopback names bypass any proxy.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    // A proxy of the environment would be looked up by name: under the guard the service is asked directly.
    if (PlatformLoopbackOnly()) curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, OpenGuardedSocket);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &refusal);
    // The size cap is enforced twice: against a declared length before the body arrives, and by
    // Collect while data comes in.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxReplyBytes));
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // CURLOPT_POSTFIELDS does not copy the data, so body must live until curl_easy_perform
    // returns; here it is the caller's reference.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "VLOnlineInfo/8.4.1");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);

    CURLcode rc = curl_easy_perform(curl);
    // The status is read even after a failure, and before cleanup; curl reports 0 when no response
    // arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // Both a write refused by Collect and a declared size over the cap mean the reply was too
    // large, and the partial body is discarded.
    if (rc == CURLE_WRITE_ERROR || rc == CURLE_FILESIZE_EXCEEDED) {
        reply.error = "the reply is larger than " + std::to_string(settings.maxReplyBytes) + " bytes";
        reply.body.clear();
        return reply;
    }
    if (rc != CURLE_OK) {
        // A guard refusal is preferred to curl's own message, which in turn is preferred to the
        // generic text for the code.
        reply.error = !refusal.empty() ? refusal : curlError[0] ? curlError : curl_easy_strerror(rc);
        reply.body.clear();
        return reply;
    }
    reply.ok = true;
    return reply;
}

FetchResult GetInformation(const OnlineSettings& settings, const std::string& product, const std::string& version,
                           const std::string& locale, bool errNotDisplayed, std::vector<InfoEntry>& array) {
    FetchResult result;
    CipherKey key;
    // This one key and IV serve all three parameters and every field of the reply.
    if (MakeCipherKey(settings.keyText, settings.ivText, key) != KeyTextError::None) {
        result.detail = "the key or IV setting is missing or too long";
        return result;
    }
    std::optional<std::string> encLocale = EncryptWithData(key, locale);
    std::optional<std::string> encVersion = EncryptWithData(key, version);
    std::optional<std::string> encProduct = EncryptWithData(key, product);
    if (!encLocale || !encVersion || !encProduct) {
        result.detail = "the parameters could not be enciphered";
        return result;
    }
    std::string request = BuildGetSoftwareRequest(settings.methodNamespace, *encProduct, *encVersion, *encLocale);
    // The SOAPAction is methodNamespace with kServiceMethod appended directly.
    HttpReply http = PostSoapRequest(settings, settings.methodNamespace + kServiceMethod, request);
    if (!http.ok) {
        result.detail = http.error;
        return result;
    }
    // A SOAP fault comes with status 500; any other status but 200 is a transport error.
    if ((http.status != 200 && http.status != 500) || http.body.empty()) {
        result.detail = http.body.empty() ? "empty reply" : "HTTP status " + std::to_string(http.status);
        return result;
    }
    SoapReply reply = ParseGetSoftwareReply(http.body);
    // A status of 500 always ends here: either the body parsed as a Fault, or it did not and still
    // counts as a failure.
    if (reply.fault || http.status != 200) {
        result.detail = "the service answered with a fault";
        return result;
    }
    // With errNotDisplayed set, a service error message is ignored and the reply's titles are
    // still used.
    if (reply.hasErrorMsg && !errNotDisplayed) {
        std::optional<std::string> text = DecryptWithData(key, reply.errorMsg);
        if (!text) {
            result.detail = "the service's error message could not be deciphered";
            return result;
        }
        // ServiceError carries the deciphered text for the caller to show.
        result.status = FetchStatus::ServiceError;
        result.message = *text;
        return result;
    }
    if (!reply.hasTitles) {
        // A reply without the title list is not the service's answer.
        result.detail = "the reply has no versionTitle";
        return result;
    }
    std::vector<InfoEntry> entries = EntriesFromReply(reply, key);
    // Entries are appended after whatever array already holds; nothing is replaced.
    array.insert(array.end(), entries.begin(), entries.end());
    result.status = FetchStatus::Ok;
    return result;
}

}  // namespace onlineinfo
