#pragma once
// The storage buckets that hold the system's files.
#include <QLatin1String>

namespace tamvelo::Bucket {

inline constexpr QLatin1String presentationAssets{"presentation-assets"};    // slide images, thumbnails
inline constexpr QLatin1String presentationSources{"presentation-sources"};  // imported source files
inline constexpr QLatin1String ticketAttachments{"ticket-attachments"};      // support ticket files
inline constexpr QLatin1String profileAvatars{"profile-avatars"};            // profile pictures

}  // namespace tamvelo::Bucket
