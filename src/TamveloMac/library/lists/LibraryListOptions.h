#pragma once
// Sort order and filter of the library's presentations panel; the sort also orders the
// browser's saved web decks. Raw values are what the views and pickers pass around.
#include "Platform/JSONFields.h"

#include <array>

namespace tamvelo {

enum class LibrarySort { recent, name, slides, created };
TAMVELO_JSON_RAW_ENUM(LibrarySort, (recent, "recent"), (name, "name"), (slides, "slides"), (created, "created"))

enum class LibraryFilter { all, starred, recent, scripts };
TAMVELO_JSON_RAW_ENUM(LibraryFilter, (all, "all"), (starred, "starred"), (recent, "recent"), (scripts, "scripts"))

namespace LibrarySortInfo {
inline constexpr std::array allCases{LibrarySort::recent, LibrarySort::name, LibrarySort::slides, LibrarySort::created};
}
namespace LibraryFilterInfo {
inline constexpr std::array allCases{LibraryFilter::all, LibraryFilter::starred, LibraryFilter::recent,
                                     LibraryFilter::scripts};
}

}  // namespace tamvelo
