#include "TamveloBrowser/TVLBridgeService.h"

#include "Platform/Clock.h"
#include "TamveloBrowser/ScriptEvaluationError.h"
#include "TamveloBrowser/TVLBridgeError.h"
#include "TamveloBrowser/WebEnginePage.h"
#include "TamveloDomain/ErrorReporter.h"
#include "TamveloDomain/TVLJsonRpc.h"
#include "TamveloDomain/TVLMethod.h"

namespace tamvelo {

namespace {

const AnyCodableValue* member(const AnyCodableObject& object, const char* key) {
    const auto found = object.find(QString::fromLatin1(key));
    return found == object.end() ? nullptr : &found->second;
}
std::optional<qint64> integerAt(const AnyCodableObject& object, const char* key) {
    const AnyCodableValue* value = member(object, key);
    if (!value || value->kind() != AnyCodableValue::Kind::integer) return std::nullopt;
    return value->intValue();
}
std::optional<bool> booleanAt(const AnyCodableObject& object, const char* key) {
    const AnyCodableValue* value = member(object, key);
    return value ? value->boolValue() : std::nullopt;
}
std::optional<QString> textAt(const AnyCodableObject& object, const char* key) {
    const AnyCodableValue* value = member(object, key);
    return value ? value->stringValue() : std::nullopt;
}
const AnyCodableObject* objectAt(const AnyCodableObject& object, const char* key) {
    const AnyCodableValue* value = member(object, key);
    return value ? value->objectValue() : nullptr;
}

AnyCodableObject initializeParams() {
    return {{QStringLiteral("protocolVersion"), AnyCodableValue::string(QStringLiteral("1.0"))},
            {QStringLiteral("controller"),
             AnyCodableValue::object({{QStringLiteral("name"), AnyCodableValue::string(QStringLiteral("Tamvelo macOS"))},
                                      {QStringLiteral("version"), AnyCodableValue::string(QStringLiteral("2.0.0"))}})}};
}

// (A literal inside a co_await expression trips the compiler's coroutine lowering.)
QString slideKey() { return QStringLiteral("slide"); }

QString deliveryScript(const QByteArray& json) {
    return QStringLiteral("window.__tvl_receive && window.__tvl_receive(JSON.parse(") +
           TVLBridgeService::javaScriptStringLiteral(QString::fromUtf8(json)) + QStringLiteral("))");
}

}  // namespace

TVLBridgeService::TVLBridgeService(WebEnginePage* page, QObject* parent)
    : QObject(parent), m_page(page), m_logger(QStringLiteral("com.tamvelo"), QStringLiteral("TVLBridge")) {}

TVLBridgeService::~TVLBridgeService() {
    m_notesRequestTask.cancel();
    for (auto& [id, reply] : std::exchange(m_pendingCallbacks, {})) reply.deliver({});
}

// --- requests -------------------------------------------------------------------------------

QCoro::Task<bool> TVLBridgeService::detectSupport() {
    QPointer<WebEnginePage> page = m_page;
    if (!page) co_return false;
    const CancellationToken lifetime = m_lifetime.token();
    try {
        const QVariant value = co_await page->evaluate(
            QStringLiteral("typeof window.Tamvelo !== 'undefined' && typeof window.__tvl_version !== 'undefined'"),
            WebEnginePage::World::page);
        if (lifetime.isCancelled()) co_return false;
        if (value.metaType() == QMetaType::fromType<bool>() && value.toBool()) {
            m_logger.info(u"TVL support detected in web presentation");
            co_return true;
        }
    } catch (const ScriptEvaluationError& error) {
        if (!lifetime.isCancelled()) m_logger.debug(u"TVL detection check failed: %s", error.localizedDescription());
    }
    co_return false;
}

QCoro::Task<> TVLBridgeService::initialize() {
    QPointer<WebEnginePage> page = m_page;
    if (!page) throw TVLBridgeError(TVLBridgeError::Kind::webViewUnavailable);
    const qint64 id = takeRequestId();
    QByteArray json;
    try {
        json = json::platformJSONEncoder().encode(TVLJsonRpcRequest::make(id, TVLMethod::initialize, initializeParams()));
    } catch (const std::exception&) {
        throw TVLBridgeError(TVLBridgeError::Kind::encodingFailed);
    }
    const CancellationToken lifetime = m_lifetime.token();
    co_await page->evaluate(deliveryScript(json), WebEnginePage::World::page);
    if (!lifetime.isCancelled()) m_logger.info(u"TVL initialize request sent, awaiting response via message handler");
}

QCoro::Task<> TVLBridgeService::sendRequest(qint64 id, QString method, std::optional<AnyCodableObject> params) {
    QPointer<WebEnginePage> page = m_page;
    if (!page) co_return;
    QByteArray json;
    try {
        json = json::platformJSONEncoder().encode(TVLJsonRpcRequest::make(id, method, std::move(params)));
    } catch (const std::exception&) {
        m_logger.error(u"Failed to encode TVL request: %s", method);
        co_return;
    }
    const CancellationToken lifetime = m_lifetime.token();
    try {
        co_await page->evaluate(deliveryScript(json), WebEnginePage::World::page);
    } catch (const ScriptEvaluationError& error) {
        if (lifetime.isCancelled()) co_return;
        m_logger.error(u"TVL request failed: %s, %s", method, error.localizedDescription());
        if (error.code() == ScriptEvaluationError::Code::webContentProcessTerminated ||
            error.code() == ScriptEvaluationError::Code::javaScriptExceptionOccurred) {
            ErrorReporter::report(error, {{QStringLiteral("feature"), QStringLiteral("tvl-bridge")},
                                          {QStringLiteral("operation"), QStringLiteral("send-request")},
                                          {QStringLiteral("method"), method}});
        }
        co_return;
    }
    if (!lifetime.isCancelled()) m_logger.debug(u"TVL request sent: %s (id: %ld)", method, id);
}

QCoro::Task<> TVLBridgeService::sendCommand(QString method, std::optional<AnyCodableObject> params) {
    co_await sendRequest(takeRequestId(), std::move(method), std::move(params));
}

QCoro::Task<> TVLBridgeService::next() { return sendCommand(TVLMethod::next); }
QCoro::Task<> TVLBridgeService::previous() { return sendCommand(TVLMethod::previous); }
QCoro::Task<> TVLBridgeService::goTo(qint64 slide) {
    return sendCommand(TVLMethod::gotoSlide, AnyCodableObject{{slideKey(), AnyCodableValue::integer(slide)}});
}
QCoro::Task<> TVLBridgeService::start() { return sendCommand(TVLMethod::start); }
QCoro::Task<> TVLBridgeService::stop() { return sendCommand(TVLMethod::stop); }
QCoro::Task<> TVLBridgeService::pause() { return sendCommand(TVLMethod::pause); }
QCoro::Task<> TVLBridgeService::resume() { return sendCommand(TVLMethod::resume); }
QCoro::Task<> TVLBridgeService::blackout() { return sendCommand(TVLMethod::blackout); }
QCoro::Task<> TVLBridgeService::whiteout() { return sendCommand(TVLMethod::whiteout); }
QCoro::Task<> TVLBridgeService::normal() { return sendCommand(TVLMethod::normal); }

QCoro::Task<AnyCodableObject> TVLBridgeService::query(QString method, std::optional<AnyCodableObject> params) {
    const qint64 id = takeRequestId();
    Reply reply;
    m_pendingCallbacks.emplace(id, reply);
    const CancellationToken lifetime = m_lifetime.token();
    startTask([this, lifetime, id, method, params](CancellationToken) -> QCoro::Task<> {
        if (!lifetime.isCancelled()) co_await sendRequest(id, method, params);
    });
    // Stopped once the reply is in: a time-out left waiting would outlive every answered query.
    const TaskHandle timeout = startTask([this, lifetime, id](CancellationToken token) -> QCoro::Task<> {
        try {
            auto wait = Clock::shared().sleep(queryTimeout, token);
            co_await wait;
        } catch (const std::exception&) {
        }
        if (lifetime.isCancelled()) co_return;
        const auto found = m_pendingCallbacks.find(id);
        if (found == m_pendingCallbacks.end()) co_return;
        const Reply waiting = found->second;
        m_pendingCallbacks.erase(found);
        waiting.deliver({});
    });
    auto awaiter = reply.awaiter();
    AnyCodableObject answer = co_await awaiter;
    timeout.cancel();
    co_return answer;
}

QCoro::Task<std::optional<TVLNotesResult>> TVLBridgeService::requestNotes(qint64 slide) {
    AnyCodableObject params{{slideKey(), AnyCodableValue::integer(slide)}};
    const AnyCodableObject reply = co_await query(TVLMethod::notes, std::move(params));
    co_return parseNotesResult(reply, slide);
}

QCoro::Task<std::optional<TVLMetadataResult>> TVLBridgeService::requestMetadata() {
    const AnyCodableObject reply = co_await query(TVLMethod::metadata, std::nullopt);
    co_return parseMetadataResult(reply);
}

QCoro::Task<> TVLBridgeService::shutdown() {
    const CancellationToken lifetime = m_lifetime.token();
    co_await sendRequest(takeRequestId(), TVLMethod::shutdown, std::nullopt);
    if (lifetime.isCancelled()) co_return;
    for (auto& [id, reply] : std::exchange(m_pendingCallbacks, {})) reply.deliver({});
    m_isConnected = false;
    m_capabilities.reset();
    m_presentationInfo.reset();
    m_currentSlideState.reset();
    resetNotes(true);
    emit changed();
    snapshotChanged();
}

// --- messages from the deck -----------------------------------------------------------------

TVLBridgeService::Classification TVLBridgeService::classifyMessage(const AnyCodableObject& message) {
    if (message.empty()) return Invalid{};
    const auto method = textAt(message, "method");
    const bool hasId = member(message, "id") != nullptr;
    if (method && !method->isEmpty()) {
        if (hasId) return Invalid{};  // the deck's own requests are not served
        const AnyCodableObject* params = objectAt(message, "params");
        return Notification{*method, params ? std::optional<AnyCodableObject>(*params) : std::nullopt};
    }
    const auto id = integerAt(message, "id");
    if (!id) return Invalid{};
    if (!member(message, "result") && !member(message, "error")) return Invalid{};
    return Response{*id};
}

void TVLBridgeService::handleMessage(const AnyCodableObject& message) {
    const Classification kind = classifyMessage(message);
    if (std::holds_alternative<Invalid>(kind)) {
        m_logger.debug(u"Dropped malformed TVL message");
    } else if (const auto* response = std::get_if<Response>(&kind)) {
        handleResponse(response->id, message);
    } else {
        const auto& notification = std::get<Notification>(kind);
        if (!notification.params) return;
        if (notification.method == TVLMethod::stateChanged) handleStateChanged(*notification.params);
        else if (notification.method == TVLMethod::notes) handleNotesNotification(*notification.params);
    }
}

void TVLBridgeService::handleResponse(qint64 id, const AnyCodableObject& message) {
    if (const AnyCodableObject* result = objectAt(message, "result")) {
        if (const auto version = textAt(*result, "protocolVersion")) handleInitializeResult(*result, *version);
    }
    const auto found = m_pendingCallbacks.find(id);
    if (found == m_pendingCallbacks.end()) return;
    const Reply waiting = found->second;
    m_pendingCallbacks.erase(found);
    waiting.deliver(message);
}

void TVLBridgeService::handleInitializeResult(const AnyCodableObject& result, const QString& version) {
    m_logger.info(u"TVL initialized with protocol version %s", version);
    if (auto parsed = parseCapabilities(member(result, "capabilities"))) m_capabilities = std::move(parsed);
    if (auto parsed = parsePresentationInfo(member(result, "presentation"))) m_presentationInfo = std::move(parsed);
    m_isConnected = true;
    emit changed();
    refreshNotes();
    snapshotChanged();
}

void TVLBridgeService::handleStateChanged(const AnyCodableObject& params) {
    TVLSlideState state;
    state.slide = integerAt(params, "slide").value_or(0);
    state.total = integerAt(params, "total").value_or(0);
    state.isPlaying = booleanAt(params, "isPlaying");
    state.section = textAt(params, "section");
    state.fragment = integerAt(params, "fragment");
    state.fragmentTotal = integerAt(params, "fragmentTotal");
    m_currentSlideState = state;
    emit changed();
    refreshNotes();
    snapshotChanged();
}

void TVLBridgeService::snapshotChanged() {
    if (onWatchStateSnapshotChanged) onWatchStateSnapshotChanged();
}

// --- parsing --------------------------------------------------------------------------------

std::optional<TVLCapabilities> TVLBridgeService::parseCapabilities(const AnyCodableValue* value) {
    const AnyCodableObject* object = value ? value->objectValue() : nullptr;
    if (!object) return std::nullopt;
    TVLCapabilities capabilities;
    capabilities.navigationJump = booleanAt(*object, "navigation.jump").value_or(false);
    capabilities.navigationSections = booleanAt(*object, "navigation.sections").value_or(false);
    capabilities.lifecycle = booleanAt(*object, "lifecycle").value_or(false);
    capabilities.display = parseDisplayCapabilities(member(*object, "display"));
    capabilities.contentNotes = booleanAt(*object, "content.notes").value_or(false);
    capabilities.contentMetadata = booleanAt(*object, "content.metadata").value_or(false);
    capabilities.timer = booleanAt(*object, "timer").value_or(false);
    return capabilities;
}

std::optional<TVLDisplayCapabilities> TVLBridgeService::parseDisplayCapabilities(const AnyCodableValue* value) {
    if (!value) return std::nullopt;
    if (const AnyCodableObject* object = value->objectValue())
        return TVLDisplayCapabilities{booleanAt(*object, "blackout").value_or(false),
                                      booleanAt(*object, "whiteout").value_or(false)};
    if (value->boolValue() == true) return TVLDisplayCapabilities{true, true};
    return std::nullopt;
}

std::optional<TVLPresentationInfo> TVLBridgeService::parsePresentationInfo(const AnyCodableValue* value) {
    const AnyCodableObject* object = value ? value->objectValue() : nullptr;
    if (!object) return std::nullopt;
    return TVLPresentationInfo{textAt(*object, "name"), textAt(*object, "platform"),
                               integerAt(*object, "slideCount").value_or(0)};
}

std::optional<TVLSection> TVLBridgeService::parseSection(const AnyCodableValue& value) {
    const AnyCodableObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const auto id = textAt(*object, "id");
    const auto title = textAt(*object, "title");
    const auto start = integerAt(*object, "slideStart");
    const auto end = integerAt(*object, "slideEnd");
    if (!id || !title || !start || !end) return std::nullopt;
    return TVLSection{*id, *title, *start, *end};
}

std::vector<TVLSection> TVLBridgeService::parseSections(const AnyCodableValue* value) {
    std::vector<TVLSection> sections;
    const AnyCodableValue::Array* array = value ? value->arrayValue() : nullptr;
    if (!array) return sections;
    for (const AnyCodableValue& element : *array)
        if (auto section = parseSection(element)) sections.push_back(std::move(*section));
    return sections;
}

std::optional<TVLMetadataResult> TVLBridgeService::parseMetadataResult(const AnyCodableObject& reply) {
    const AnyCodableObject* result = objectAt(reply, "result");
    if (!result) return std::nullopt;
    TVLMetadataResult metadata;
    metadata.title = textAt(*result, "title");
    metadata.author = textAt(*result, "author");
    metadata.date = textAt(*result, "date");
    metadata.description = textAt(*result, "description");
    metadata.sections = parseSections(member(*result, "sections"));
    metadata.slideCount = integerAt(*result, "slideCount").value_or(0);
    return metadata;
}

std::optional<TVLNotesResult> TVLBridgeService::parseNotesResult(const AnyCodableObject& reply, qint64 requestedSlide) {
    const AnyCodableObject* result = reply.empty() ? nullptr : objectAt(reply, "result");
    if (!result) return std::nullopt;
    return TVLNotesResult{integerAt(*result, "slide").value_or(requestedSlide), textAt(*result, "notes")};
}

QString TVLBridgeService::javaScriptStringLiteral(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0x0A: out += QStringLiteral("\\n"); break;
        case 0x0D: out += QStringLiteral("\\r"); break;
        case 0x22: out += QStringLiteral("\\\""); break;
        case 0x27: out += QStringLiteral("\\'"); break;
        case 0x3C: out += QStringLiteral("\\u003C"); break;
        case 0x3E: out += QStringLiteral("\\u003E"); break;
        case 0x5C: out += QStringLiteral("\\\\"); break;
        case 0x60: out += QStringLiteral("\\`"); break;
        case 0x2028: out += QStringLiteral("\\u2028"); break;
        case 0x2029: out += QStringLiteral("\\u2029"); break;
        default: out += c;
        }
    }
    out += u'\'';
    return out;
}

}  // namespace tamvelo
