import QtQuick.Layouts

// A file whose root is a layout, for a loader that loads it by its source.
RowLayout {
}
