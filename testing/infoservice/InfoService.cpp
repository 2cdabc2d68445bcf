// The test information service: a small HTTP/1.1 (and TLS) server on a loopback port of its own.
#include "InfoService.h"

#include "InfoXml.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace infoservice {

namespace {

constexpr size_t kMaxRequestBytes = 1u << 20;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// One accepted connection, plain or TLS.
struct Connection {
    int fd = -1;
    SSL* ssl = nullptr;

    long Read(char* buffer, size_t size) {
        if (ssl) {
            int n = SSL_read(ssl, buffer, static_cast<int>(size));
            return n > 0 ? n : -1;
        }
        ssize_t n = recv(fd, buffer, size, 0);
        return n > 0 ? static_cast<long>(n) : -1;
    }
    bool Write(const char* data, size_t size) {
        size_t done = 0;
        while (done < size) {
            long n;
            if (ssl)
                n = SSL_write(ssl, data + done, static_cast<int>(std::min<size_t>(size - done, 1 << 20)));
            else
                n = send(fd, data + done, size - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    bool Write(const std::string& s) { return Write(s.data(), s.size()); }
};

std::string Response(const char* status, const char* type, const std::string& body) {
    std::string r = "HTTP/1.1 ";
    r += status;
    r += "\r\nContent-Type: ";
    r += type;
    r += "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    return r + body;
}

const char kEnvelopeHead[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
    "<soap:Body>\n";
const char kEnvelopeTail[] = "</soap:Body>\n</soap:Envelope>\n";

bool MakeCertificate(SSL_CTX* ctx, std::string& caFile, std::string& error) {
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = pkey && cert;
    if (ok) {
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(time(nullptr) & 0x7fffffff));
        X509_gmtime_adj(X509_getm_notBefore(cert), -300);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, pkey);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
        const std::pair<int, const char*> exts[] = {{NID_subject_alt_name, "IP:127.0.0.1"},
                                                    {NID_basic_constraints, "critical,CA:TRUE"},
                                                    {NID_key_usage, "critical,digitalSignature,keyCertSign"}};
        for (const auto& [nid, value] : exts) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
            ok = ok && ext && X509_add_ext(cert, ext, -1) == 1;
            X509_EXTENSION_free(ext);
        }
        ok = ok && X509_sign(cert, pkey, EVP_sha256()) > 0;
        ok = ok && SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, pkey) == 1;
    }
    if (ok) {
        char path[] = "/tmp/infoservice-ca-XXXXXX";
        int fd = mkstemp(path);
        FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr;
        ok = f && PEM_write_X509(f, cert) == 1;
        if (f) fclose(f);
        if (ok)
            caFile = path;
        else if (fd >= 0)
            unlink(path);
    }
    if (!ok) error = "cannot make the test certificate";
    X509_free(cert);
    EVP_PKEY_free(pkey);
    return ok;
}

}  // namespace

std::string RecordedRequest::Header(const std::string& lowerName) const {
    for (const auto& [n, v] : headers)
        if (n == lowerName) return v;
    return {};
}

InfoService::InfoService(const onlineinfo::CipherKey& key, bool https) : key_(key), https_(https) {}

InfoService::~InfoService() {
    Stop();
    if (sslCtx_) SSL_CTX_free(static_cast<SSL_CTX*>(sslCtx_));
    if (!caFile_.empty()) unlink(caFile_.c_str());
}

bool InfoService::Start(std::string& error) {
    signal(SIGPIPE, SIG_IGN);
    if (https_) {
        SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
        sslCtx_ = ctx;
        if (!ctx || !MakeCertificate(ctx, caFile_, error)) return false;
    }
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    int one = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 16) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        error = std::string("listen on 127.0.0.1: ") + std::strerror(errno);
        return false;
    }
    port_ = ntohs(addr.sin_port);
    if (pipe2(stopPipe_, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void InfoService::Stop() {
    if (thread_.joinable()) {
        char c = 1;
        (void)!write(stopPipe_[1], &c, 1);
        thread_.join();
    }
    for (int* fd : {&listenFd_, &stopPipe_[0], &stopPipe_[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

std::string InfoService::Endpoint() const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/tvws/tvws.asmx";
}

void InfoService::SetEntries(std::vector<ServedEntry> entries) {
    std::lock_guard lock(mutex_);
    entries_ = std::move(entries);
}
void InfoService::SetBehaviour(Behaviour behaviour) {
    std::lock_guard lock(mutex_);
    behaviour_ = behaviour;
}
void InfoService::SetErrorMessage(std::string text) {
    std::lock_guard lock(mutex_);
    errorMessage_ = std::move(text);
}
void InfoService::SetOversizeBytes(size_t bytes) {
    std::lock_guard lock(mutex_);
    oversizeBytes_ = bytes;
}
std::vector<RecordedRequest> InfoService::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string InfoService::ReplyBody() const {
    std::lock_guard lock(mutex_);
    auto enc = [&](const std::string& s) { return onlineinfo::EncryptWithData(key_, s).value_or(""); };
    std::string out = kEnvelopeHead;
    if (behaviour_ == Behaviour::Fault) {
        out +=
            "<soap:Fault><faultcode>soap:Server</faultcode>"
            "<faultstring>Server was unable to process request.</faultstring></soap:Fault>\n";
        return out + kEnvelopeTail;
    }
    out += "<getSoftwareResponse xmlns=\"" + std::string("http://127.0.0.1/tvws/") + "\">\n";
    if (behaviour_ == Behaviour::ErrorMessage) {
        out += "<errorMsg>";
        onlineinfo::AppendXmlEscaped(out, enc(errorMessage_));
        out += "</errorMsg>\n<versionTitle xsi:nil=\"true\"/>\n";
    } else if (behaviour_ == Behaviour::NilTitles) {
        out += "<versionTitle xsi:nil=\"true\"/>\n";
    } else {
        std::string titles, urls, dates;
        for (size_t i = 0; i < entries_.size(); ++i) {
            const ServedEntry& e = entries_[i];
            std::string title = (behaviour_ == Behaviour::Undecipherable && i == 1)
                                    ? std::string("bm90IGEgY2lwaGVydGV4dA==")
                                    : enc("<" + e.title + "><" + e.contents + ">");
            titles += "<string>";
            onlineinfo::AppendXmlEscaped(titles, title);
            titles += "</string>";
            if (behaviour_ == Behaviour::ShortLists && i > 0) continue;
            urls += "<string>";
            onlineinfo::AppendXmlEscaped(urls, enc(e.url));
            urls += "</string>";
            dates += "<string>";
            onlineinfo::AppendXmlEscaped(dates, enc(e.date));
            dates += "</string>";
        }
        out += "<versionTitle>" + titles + "</versionTitle>\n<infoUrl>" + urls + "</infoUrl>\n<updataSize>" + dates +
               "</updataSize>\n";
    }
    out += "</getSoftwareResponse>\n";
    return out + kEnvelopeTail;
}

void InfoService::Serve() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        timeval tv{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        HandleConnection(fd);
        close(fd);
    }
}

void InfoService::HandleConnection(int fd) {
    Connection c;
    c.fd = fd;
    if (sslCtx_) {
        c.ssl = SSL_new(static_cast<SSL_CTX*>(sslCtx_));
        SSL_set_fd(c.ssl, fd);
        if (SSL_accept(c.ssl) != 1) {
            ERR_clear_error();
            SSL_free(c.ssl);
            return;
        }
    }
    struct Cleanup {
        Connection& c;
        ~Cleanup() {
            if (c.ssl) {
                SSL_shutdown(c.ssl);
                SSL_free(c.ssl);
                ERR_clear_error();
            }
        }
    } cleanup{c};

    // Request line and headers.
    std::string data;
    char buffer[8192];
    size_t headerEnd;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        long n = c.Read(buffer, sizeof buffer);
        if (n <= 0 || data.size() > kMaxRequestBytes) return;
        data.append(buffer, static_cast<size_t>(n));
    }
    RecordedRequest req;
    std::string head = data.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    size_t sp1 = requestLine.find(' ');
    size_t sp2 = requestLine.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return;
    req.method = requestLine.substr(0, sp1);
    req.path = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        size_t e = head.find("\r\n", at);
        if (e == std::string::npos) e = head.size();
        std::string line = head.substr(at, e - at);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            req.headers.emplace_back(Lower(line.substr(0, colon)), value);
        }
        at = e + 2;
    }
    size_t length = static_cast<size_t>(std::strtoul(req.Header("content-length").c_str(), nullptr, 10));
    if (length > kMaxRequestBytes) return;
    if (Lower(req.Header("expect")) == "100-continue" && !c.Write(std::string("HTTP/1.1 100 Continue\r\n\r\n"))) return;
    req.body = data.substr(headerEnd + 4);
    while (req.body.size() < length) {
        long n = c.Read(buffer, sizeof buffer);
        if (n <= 0) return;
        req.body.append(buffer, static_cast<size_t>(n));
    }

    // The method and its parameters, deciphered with the service's key.
    onlineinfo::XmlNode root;
    std::string error;
    if (onlineinfo::ParseXml(req.body, root, error)) {
        const onlineinfo::XmlNode* body = root.Child("Body");
        if (body && !body->children.empty()) {
            const onlineinfo::XmlNode& m = body->children.front();
            req.methodName = std::string(m.LocalName());
            req.methodNamespace = m.namespaceUri;
            for (const onlineinfo::XmlNode& p : m.children)
                req.parameters.emplace_back(std::string(p.LocalName()),
                                            onlineinfo::DecryptWithData(key_, p.text).value_or("?"));
        }
    }
    Behaviour behaviour;
    size_t oversize;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(req);
        behaviour = behaviour_;
        oversize = oversizeBytes_;
    }

    if (req.path != "/tvws/tvws.asmx" || req.method != "POST" || behaviour == Behaviour::NotFound) {
        c.Write(Response("404 Not Found", "text/html",
                         "<html><head><title>404</title></head><body><h1>Not Found</h1></body></html>\n"));
        return;
    }
    switch (behaviour) {
        case Behaviour::Silence: {
            // Holds the connection until the client gives up or the service stops.
            pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
            while (poll(fds, 2, -1) < 0 && errno == EINTR) {}
            return;
        }
        case Behaviour::Drop: return;
        case Behaviour::EmptyReply: c.Write(Response("200 OK", "text/xml; charset=utf-8", "")); return;
        case Behaviour::Redirect:
            c.Write("HTTP/1.1 302 Found\r\nLocation: " + Endpoint() +
                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        case Behaviour::Oversized:
        case Behaviour::OversizedStream: {
            std::string head200 = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
            if (behaviour == Behaviour::Oversized) head200 += "Content-Length: " + std::to_string(oversize) + "\r\n";
            head200 += "Connection: close\r\n\r\n";
            if (!c.Write(head200)) return;
            std::string filler(65536, ' ');
            for (size_t sent = 0; sent < oversize; sent += filler.size())
                if (!c.Write(filler.data(), std::min(filler.size(), oversize - sent))) return;
            return;
        }
        case Behaviour::Fault:
            c.Write(Response("500 Internal Server Error", "text/xml; charset=utf-8", ReplyBody()));
            return;
        default: c.Write(Response("200 OK", "text/xml; charset=utf-8", ReplyBody())); return;
    }
}

std::string SettingsFor(const InfoService& service, const std::string& keyText, const std::string& ivText,
                        long totalTimeoutMs, const std::string& extra) {
    std::string s = "# Settings of the test service (test key only)\n";
    s += "key = " + keyText + "\n";
    s += "iv = " + ivText + "\n";
    s += "endpoint = " + service.Endpoint() + "\n";
    s += "namespace = " + service.Namespace() + "\n";
    if (!service.CaFile().empty()) s += "cafile = " + service.CaFile() + "\n";
    s += "connect_timeout_ms = 10000\n";
    s += "total_timeout_ms = " + std::to_string(totalTimeoutMs) + "\n";
    s += "max_reply_bytes = 1048576\n";
    return s + extra;
}

}  // namespace infoservice
