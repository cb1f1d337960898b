import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The first step: what the application offers, and "Get Started".
ColumnLayout {
    id: step

    signal getStarted()

    // Tighter than the ready step: the three wrapped feature rows need the room.
    spacing: 16

    Item { Layout.fillHeight: true; Layout.minimumHeight: 4 }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 12
        ApplicationIcon {
            Layout.alignment: Qt.AlignHCenter
            size: 64
        }
        DesignText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "Welcome to Tallowbracken"
            font.pixelSize: Typography.title
            font.bold: true
        }
        DesignText {
            Layout.fillWidth: true
            Layout.leftMargin: 32
            Layout.rightMargin: 32
            horizontalAlignment: Text.AlignHCenter
            text: "Intelligent, breathable disk analysis and cleanup for your computer."
            font.pixelSize: Typography.subheadline
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
    }

    OnboardingCard {
        OnboardingFeatureRow {
            icon: "wand.and.stars"
            color: Theme.purple
            title: "Smart System Clean"
            description: "Reclaim gigabytes by sweeping safe application caches, obsolete developer data, and system logs."
        }
        OnboardingFeatureRow {
            icon: "sun.max.fill"
            color: Theme.teal
            title: "Interactive Disk Explorer"
            description: "Explore disk usage through an intuitive sunburst chart to pinpoint large hidden folders."
        }
        OnboardingFeatureRow {
            icon: "lock.shield.fill"
            color: Theme.green
            title: "Private & Safe by Design"
            description: "All scans operate 100% locally on your computer. Your personal files and documents are never modified without approval."
        }
    }

    Item { Layout.fillHeight: true; Layout.minimumHeight: 4 }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 32
        Layout.rightMargin: 32
        Layout.bottomMargin: 24
        Item { Layout.fillWidth: true }
        ThemedButton {
            objectName: "getStartedButton"
            text: "Get Started"
            variant: "prominent"
            controlSize: "large"
            onClicked: step.getStarted()
        }
    }
}
