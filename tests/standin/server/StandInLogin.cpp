#include "tests/standin/server/StandInLogin.h"

#include "tests/standin/server/MySqlWire.h"

#include <thread>

namespace testsupport::standin {
namespace {

using namespace mysqlwire;

const std::string kNative = "mysql_native_password";
const std::string kCachingSha2 = "caching_sha2_password";
const std::string kSha256 = "sha256_password";

// What a MySQL 8 server offers, less compression, which a relay of raw bytes cannot pass on.
constexpr uint32_t kServerCapabilities =
    kLongPassword | kFoundRows | kLongFlag | kConnectWithDb | kNoSchema | kOdbc | kLocalFiles |
    kIgnoreSpace | kProtocol41 | kInteractive | kIgnoreSigpipe | kTransactions | kReserved |
    kSecureConnection | kMultiStatements | kMultiResults | kPsMultiResults | kPluginAuth |
    kConnectAttrs | kPluginAuthLenencData | kCanHandleExpiredPasswords | kSessionTrack |
    kDeprecateEof;

// The capabilities that concern only the login, which the stand-in does itself; any other is
// offered only when the backend has it too, so that what the backend sends later is what the
// client expects.
constexpr uint32_t kLoginCapabilities = kLongPassword | kProtocol41 | kSecureConnection |
                                        kPluginAuth | kConnectAttrs | kPluginAuthLenencData |
                                        kCanHandleExpiredPasswords;

// MySQL 8 announces utf8mb4_0900_ai_ci (255), 5.7 and earlier latin1_swedish_ci (8).
uint8_t GreetingCollation(const std::string& version) {
    return version.starts_with("5.") ? 8 : 255;
}

std::string WithoutTrailingNul(std::string text) {
    if (!text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    return text;
}

const ServerError kBadHandshake{1043, "08S01", "Bad handshake"};
const ServerError kInsecureTransport{
    3159, "HY000",
    "Connections using insecure transport are prohibited while --require_secure_transport=ON."};
const ServerError kNativeNotLoaded{1524, "HY000", "Plugin 'mysql_native_password' is not loaded"};
const ServerError kClientCannotSwitch{1251, "08004",
                                      "Client does not support authentication protocol requested "
                                      "by server; consider upgrading MySQL client"};

} // namespace

void LoginCache::Remember(const std::string& user, std::string doubleSha256) {
    const std::lock_guard lock(mutex_);
    entries_[user] = std::move(doubleSha256);
}

std::optional<std::string> LoginCache::Find(const std::string& user) const {
    const std::lock_guard lock(mutex_);
    const auto entry = entries_.find(user);
    return entry == entries_.end() ? std::nullopt : std::optional(entry->second);
}

void LoginCache::Clear() {
    const std::lock_guard lock(mutex_);
    entries_.clear();
}

ServerLogin::ServerLogin(PacketStream& client, const LoginSettings& settings,
                         std::string clientHost, LoginRecord& record, std::function<void()> publish)
    : client_(client), settings_(settings), clientHost_(std::move(clientHost)), record_(record),
      publish_(std::move(publish)) {}

bool ServerLogin::Run(const BackendGreeting& backend) {
    nonce_ = logincrypto::MakeNonce();
    std::this_thread::sleep_for(settings_.options.greetingDelay);
    SendGreeting(backend);
    try {
        ReadHandshakeResponse();
    } catch (const MalformedPacket&) {
        return Refuse(kBadHandshake);
    }
    return Authenticate();
}

void ServerLogin::SendGreeting(const BackendGreeting& backend) {
    greetingCapabilities_ = kServerCapabilities & (backend.capabilities | kLoginCapabilities);
    if (settings_.tls != nullptr) {
        greetingCapabilities_ |= kSsl;
    }
    const MySqlStandInOptions& options = settings_.options;
    std::string payload;
    AppendInt1(payload, 10);
    AppendNulTerminated(payload, options.serverVersion);
    // The backend's own session id, so that a client's KILL or CONNECTION_ID() agree.
    AppendInt4(payload, backend.threadId);
    payload += nonce_.substr(0, 8);
    AppendInt1(payload, 0);
    AppendInt2(payload, static_cast<uint16_t>(greetingCapabilities_ & 0xFFFF));
    AppendInt1(payload, GreetingCollation(options.serverVersion));
    AppendInt2(payload, kStatusAutocommit);
    AppendInt2(payload, static_cast<uint16_t>(greetingCapabilities_ >> 16));
    AppendInt1(payload, static_cast<uint8_t>(nonce_.size() + 1));
    payload += std::string(10, '\0');
    AppendNulTerminated(payload, nonce_.substr(8));
    AppendNulTerminated(payload, options.greetingMethod);
    Write(payload);
}

void ServerLogin::ReadHandshakeResponse() {
    std::string payload = Read();
    if (PayloadReader(payload).Int4() & kSsl) {
        // An SSLRequest: the same first 32 bytes, then TLS, then the whole response inside it.
        if (settings_.tls == nullptr || payload.size() != 32) {
            throw MalformedPacket();
        }
        client_.AcceptTls(settings_.tls);
        record_.overTls = true;
        record_.tlsVersion = client_.TlsVersion();
        payload = Read();
    }
    PayloadReader reader(payload);
    response_.capabilities = reader.Int4() & greetingCapabilities_;
    const uint32_t agreed = response_.capabilities;
    if (!(agreed & kProtocol41)) {
        throw MalformedPacket();
    }
    response_.maxPacketSize = reader.Int4();
    response_.collation = reader.Int1();
    reader.Bytes(23);
    response_.user = reader.NulTerminated();
    if (agreed & kPluginAuthLenencData) {
        response_.authResponse = reader.LengthEncodedString();
    } else if (agreed & kSecureConnection) {
        response_.authResponse = reader.Bytes(reader.Int1());
    } else {
        response_.authResponse = reader.NulTerminated();
    }
    if ((agreed & kConnectWithDb) && !reader.AtEnd()) {
        response_.database = reader.NulTerminated();
    }
    response_.method = kNative;
    if ((agreed & kPluginAuth) && !reader.AtEnd()) {
        response_.method = reader.NulTerminated();
    }
    record_.user = response_.user;
    record_.clientMethod = response_.method;
}

bool ServerLogin::Authenticate() {
    const MySqlStandInOptions& options = settings_.options;
    if (options.forcedSwitch) {
        return CheckForcedSwitch(*options.forcedSwitch);
    }
    // An unknown user is taken through the default method, as MySQL does, and refused at its
    // end: the client cannot tell it from a wrong password.
    const std::string method = KnownUser() ? options.accountMethod : options.greetingMethod;
    record_.method = method;
    if (method == kNative && !options.nativePasswordLoaded) {
        return Refuse(kNativeNotLoaded);
    }
    // The answer in the handshake response counts only when it was made for the account's
    // method with this greeting's data; otherwise the login restarts with the right method.
    std::string answer = response_.authResponse;
    if (method != options.greetingMethod || response_.method != method) {
        if (!(response_.capabilities & kPluginAuth)) {
            return Refuse(kClientCannotSwitch);
        }
        answer = SwitchTo(method, nonce_ + '\0');
    }
    if (method == kNative) {
        return CheckNative(answer);
    }
    if (method == kCachingSha2) {
        return CheckCachingSha2(answer);
    }
    return CheckSha256(answer);
}

std::string ServerLogin::SwitchTo(const std::string& method, const std::string& data) {
    std::string request;
    AppendInt1(request, 0xFE);
    AppendNulTerminated(request, method);
    Write(request + data);
    return Read();
}

bool ServerLogin::CheckForcedSwitch(const AuthSwitch& request) {
    record_.method = request.oneBytePacket ? "mysql_old_password" : request.method;
    record_.switchAnswer = SwitchAnswer{record_.method, std::nullopt};
    std::string answer;
    if (request.oneBytePacket) {
        Write(std::string(1, '\xFE'));
        answer = Read();
    } else {
        answer = SwitchTo(request.method, request.data);
    }
    record_.switchAnswer->bytes = answer;
    return !answer.empty() && PasswordMatches(WithoutTrailingNul(answer))
               ? Accept()
               : RefuseAccess(!answer.empty());
}

bool ServerLogin::CheckNative(const std::string& answer) {
    const std::string& password = settings_.account.password;
    const bool matches =
        answer.empty()
            ? PasswordMatches("")
            : KnownUser() && logincrypto::NativeAnswerMatches(
                                 answer, nonce_, logincrypto::Sha1(logincrypto::Sha1(password)));
    return matches ? Accept() : RefuseAccess(!answer.empty());
}

bool ServerLogin::CheckCachingSha2(const std::string& answer) {
    if (answer.empty()) {
        return PasswordMatches("") ? Accept() : RefuseAccess(false);
    }
    const std::optional<std::string> cached =
        KnownUser() ? settings_.cache.Find(response_.user) : std::nullopt;
    if (cached && logincrypto::CachingSha2AnswerMatches(answer, nonce_, *cached)) {
        record_.cachingSha2 = CachingSha2Path::Fast;
        Write("\x01\x03");
        return Accept();
    }
    // Not cached, or the scramble did not match: MySQL asks for the password itself.
    record_.cachingSha2 = CachingSha2Path::Full;
    Write("\x01\x04");
    std::string reply = Read();
    std::optional<std::string> password;
    if (client_.OverTls()) {
        password = WithoutTrailingNul(reply);
    } else {
        if (reply == "\x02") {
            SendPublicKey();
            reply = Read();
        }
        // Over plain TCP only an RSA block is taken: a password sent in clear is refused.
        password = DecryptPassword(reply);
    }
    if (!password || !PasswordMatches(*password)) {
        return RefuseAccess(true);
    }
    settings_.cache.Remember(response_.user, logincrypto::Sha256(logincrypto::Sha256(*password)));
    return Accept();
}

bool ServerLogin::CheckSha256(std::string answer) {
    std::optional<std::string> password;
    if (client_.OverTls() || answer.empty()) {
        password = WithoutTrailingNul(answer);
    } else {
        if (answer == "\x01") {
            SendPublicKey();
            answer = Read();
        }
        password = DecryptPassword(answer);
    }
    return password && PasswordMatches(*password) ? Accept() : RefuseAccess(!answer.empty());
}

std::optional<std::string> ServerLogin::DecryptPassword(const std::string& cipher) const {
    const std::optional<std::string> plain = settings_.rsa.Decrypt(cipher);
    if (!plain) {
        return std::nullopt;
    }
    return WithoutTrailingNul(logincrypto::XorWithNonce(*plain, nonce_));
}

void ServerLogin::SendPublicKey() {
    record_.publicKeyRequested = true;
    const std::optional<std::string>& replacement = settings_.options.publicKeyReplacement;
    std::string packet = "\x01";
    packet += replacement ? *replacement : settings_.rsa.PublicPem();
    Write(packet);
}

bool ServerLogin::Accept() {
    // MySQL checks the transport only once the password has been.
    if (settings_.options.requireSecureTransport && !client_.OverTls()) {
        return Refuse(kInsecureTransport);
    }
    return true;
}

bool ServerLogin::Refuse(const ServerError& error) {
    record_.outcome = LoginOutcome::Refused;
    record_.error = error;
    publish_();
    Write(ErrorPayload(error));
    return false;
}

bool ServerLogin::RefuseAccess(bool passwordUsed) {
    return Refuse({1045, "28000",
                   "Access denied for user '" + response_.user + "'@'" + clientHost_ +
                       "' (using password: " + (passwordUsed ? "YES" : "NO") + ")"});
}

std::string ServerLogin::Read() {
    Packet packet = client_.ReadPacket();
    sequence_ = static_cast<uint8_t>(packet.sequence + 1);
    return std::move(packet.payload);
}

void ServerLogin::Write(const std::string& payload) {
    client_.WritePacket(sequence_++, payload);
}

} // namespace testsupport::standin
