import QtQuick 2.0
import org.shotcut.qml 1.0

// Shotcut lists a filter only when a folder like this one names its MLT
// service; the flag's frei0r filter is frei0r.vokflag.
Metadata {
    type: Metadata.Filter
    objectName: 'vokflag'
    name: qsTr('Flag')
    keywords: qsTr('flag banner country wave picture overlay', 'search keywords for the Flag video filter') + ' flag'
    mlt_service: 'frei0r.vokflag'
    qml: 'ui.qml'
    vui: 'vui.qml'
}
