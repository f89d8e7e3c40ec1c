import QtQuick

// The list of presentations while the library loads: eight rows.
SkeletonList {
    rowCount: 8
    row: Component { MacPresentationRowSkeleton {} }
}
