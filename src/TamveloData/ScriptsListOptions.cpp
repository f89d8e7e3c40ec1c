#include "TamveloData/ScriptsListOptions.h"

#include "TamveloCore/L10n.h"

namespace tamvelo {

namespace {

template <typename Enum, std::size_t N>
std::optional<Enum> caseNamed(QStringView text, const std::array<Enum, N>& cases, QString (*raw)(Enum)) {
    for (const Enum value : cases)
        if (raw(value) == text) return value;
    return std::nullopt;
}

}  // namespace

QString ScriptsFilterInfo::rawValue(ScriptsFilter filter) {
    switch (filter) {
    case ScriptsFilter::all: return QStringLiteral("all");
    case ScriptsFilter::standalone: return QStringLiteral("standalone");
    case ScriptsFilter::linked: return QStringLiteral("linked");
    }
    return {};
}

std::optional<ScriptsFilter> ScriptsFilterInfo::fromRawValue(QStringView text) {
    return caseNamed(text, allCases, &rawValue);
}

QString ScriptsFilterInfo::displayName(ScriptsFilter filter) {
    switch (filter) {
    case ScriptsFilter::all: return L10n::Filter::all();
    case ScriptsFilter::standalone: return L10n::Filter::standalone();
    case ScriptsFilter::linked: return L10n::Filter::linked();
    }
    return {};
}

QString ScriptsSortInfo::rawValue(ScriptsSort sort) {
    switch (sort) {
    case ScriptsSort::recent: return QStringLiteral("recent");
    case ScriptsSort::alphabetical: return QStringLiteral("alphabetical");
    case ScriptsSort::duration: return QStringLiteral("duration");
    }
    return {};
}

std::optional<ScriptsSort> ScriptsSortInfo::fromRawValue(QStringView text) {
    return caseNamed(text, allCases, &rawValue);
}

QString ScriptsSortInfo::displayName(ScriptsSort sort) {
    switch (sort) {
    case ScriptsSort::recent: return L10n::Sort::recent();
    case ScriptsSort::alphabetical: return L10n::Sort::alphabetical();
    case ScriptsSort::duration: return L10n::Sort::duration();
    }
    return {};
}

}  // namespace tamvelo
