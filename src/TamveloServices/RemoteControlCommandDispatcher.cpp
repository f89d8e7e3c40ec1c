#include "TamveloServices/RemoteControlCommandDispatcher.h"

#include "TamveloDomain/TVLMethod.h"
#include "TamveloServices/RemoteControlErrorCode.h"
#include "TamveloServices/TVLDispatchTarget.h"

namespace tamvelo {

namespace {

const QString kSlide = QStringLiteral("slide");

TVLJsonRpcResponse ok(const TVLJsonRpcRequest& request) {
    return TVLJsonRpcResponse::success(request.id, RemoteControlCommandDispatcher::okResult());
}

TVLJsonRpcResponse failure(const TVLJsonRpcRequest& request, qint64 code, const QString& message) {
    return TVLJsonRpcResponse::failure(request.id, TVLJsonRpcError::make(code, message));
}

TVLJsonRpcResponse notSupported(const TVLJsonRpcRequest& request) {
    return failure(request, RemoteControlErrorCode::notSupported,
                   QStringLiteral("Not supported by current engine: ") + request.method);
}

// The "slide" parameter when it reads as an integer (a fraction truncated toward zero).
std::optional<qint64> slideParameter(const TVLJsonRpcRequest& request) {
    if (!request.params) return std::nullopt;
    const auto it = request.params->find(kSlide);
    if (it == request.params->end()) return std::nullopt;
    return it->second.intValue();
}

TVLJsonRpcResponse slideBelowOne(const TVLJsonRpcRequest& request, qint64 slide) {
    return failure(request, RemoteControlErrorCode::invalidParams,
                   QStringLiteral("'slide' must be >= 1 (got %1)").arg(slide));
}

// Set when a known total is smaller than the slide; an unknown total (below 1) bounds nothing.
std::optional<TVLJsonRpcResponse> slideAboveTotal(const TVLJsonRpcRequest& request, qint64 slide, qint64 total) {
    if (total < 1 || total >= slide) return std::nullopt;
    return failure(request, RemoteControlErrorCode::invalidParams,
                   QStringLiteral("'slide' %1 exceeds totalSlides %2").arg(slide).arg(total));
}

}  // namespace

AnyCodableValue RemoteControlCommandDispatcher::okResult() {
    return AnyCodableValue::object({{QStringLiteral("ok"), AnyCodableValue::boolean(true)}});
}

TVLJsonRpcResponse RemoteControlCommandDispatcher::dispatch(const TVLJsonRpcRequest& request) const {
    // One reading serves every check, so the answer cannot mix two engine states.
    const TVLCapabilities capabilities = m_target.capabilities();
    const QString& method = request.method;
    const auto display = capabilities.display;

    if (method == TVLMethod::next) {
        m_target.nextSlide();
        return ok(request);
    }
    if (method == TVLMethod::previous) {
        m_target.previousSlide();
        return ok(request);
    }
    if (method == TVLMethod::gotoSlide) return gotoSlide(request, capabilities);
    if (method == TVLMethod::start) {
        m_target.startPresentation();
        return ok(request);
    }
    if (method == TVLMethod::stop) {
        m_target.endPresentation();
        return ok(request);
    }
    if (method == TVLMethod::pause) {
        if (!capabilities.lifecycle) return notSupported(request);
        m_target.pausePresentation();
        return ok(request);
    }
    if (method == TVLMethod::resume) {
        if (!capabilities.lifecycle) return notSupported(request);
        m_target.resumePresentation();
        return ok(request);
    }
    if (method == TVLMethod::blackout) {
        if (!display || !display->blackout) return notSupported(request);
        m_target.toggleBlackScreen();
        return ok(request);
    }
    if (method == TVLMethod::whiteout) {
        if (!display || !display->whiteout) return notSupported(request);
        m_target.toggleWhiteScreen();
        return ok(request);
    }
    if (method == TVLMethod::normal) {
        if (!display || !(display->blackout || display->whiteout)) return notSupported(request);
        m_target.returnToNormalScreen();
        return ok(request);
    }
    if (method == TVLMethod::notes) {
        if (!capabilities.contentNotes) return notSupported(request);
        return notes(request);
    }
    if (method == TVLMethod::metadata) {
        const QString title = m_target.presentationName();
        const qint64 total = m_target.totalSlides();
        return TVLJsonRpcResponse::success(
            request.id, AnyCodableValue::object({{QStringLiteral("title"), AnyCodableValue::string(title)},
                                                 {QStringLiteral("slideCount"), AnyCodableValue::integer(total)}}));
    }
    if (method == TVLMethod::initialize || method == TVLMethod::shutdown) return ok(request);

    return failure(request, RemoteControlErrorCode::methodNotFound,
                   QStringLiteral("Unknown method '") + method + QLatin1Char('\''));
}

TVLJsonRpcResponse RemoteControlCommandDispatcher::gotoSlide(const TVLJsonRpcRequest& request,
                                                             const TVLCapabilities& capabilities) const {
    const std::optional<qint64> slide = slideParameter(request);
    if (!slide)
        return failure(request, RemoteControlErrorCode::invalidParams,
                       QStringLiteral("Missing or non-integer 'slide' parameter"));
    if (*slide < 1) return slideBelowOne(request, *slide);
    if (auto error = slideAboveTotal(request, *slide, m_target.totalSlides())) return *error;
    if (!capabilities.navigationJump)
        return failure(request, RemoteControlErrorCode::preconditionFailed,
                       QStringLiteral("navigation/goto requires an active slideshow"));
    m_target.goToSlide(*slide);
    return ok(request);
}

TVLJsonRpcResponse RemoteControlCommandDispatcher::notes(const TVLJsonRpcRequest& request) const {
    // A "slide" that is not an integer falls back to the current slide rather than failing.
    qint64 slide = 0;
    if (const auto given = slideParameter(request)) {
        if (*given < 1) return slideBelowOne(request, *given);
        slide = *given;
    } else {
        slide = m_target.currentSlide();
        if (slide < 1)
            return TVLJsonRpcResponse::success(
                request.id, AnyCodableValue::object({{kSlide, AnyCodableValue::null()},
                                                     {QStringLiteral("notes"), AnyCodableValue::string({})}}));
    }
    if (auto error = slideAboveTotal(request, slide, m_target.totalSlides())) return *error;

    if (const auto content = m_target.presenterContentForSlide(slide))
        return TVLJsonRpcResponse::success(
            request.id, AnyCodableValue::object(content->notesNotificationParams(AnyCodableValue::integer(slide))));
    return TVLJsonRpcResponse::success(
        request.id, AnyCodableValue::object({{kSlide, AnyCodableValue::integer(slide)},
                                             {QStringLiteral("notes"),
                                              AnyCodableValue::string(m_target.notesForSlide(slide))}}));
}

}  // namespace tamvelo
