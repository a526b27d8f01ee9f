import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import Shotcut.Controls 1.0 as Shotcut
import 'flags.js' as Flags
import 'params.js' as Params

// The flag filter's panel: the flag chosen by name, the waving cloth and its
// speed, the fit, and the box in pixels of the video (the filter keeps it as
// fractions of the frame, so it follows a change of resolution). The box is
// also dragged on the video (vui.qml).
Item {
    property var presetParameters: ['flag', 'wave', 'speed', 'fit', 'left', 'top', 'box_width', 'box_height']
    property bool blockUpdate: true

    function setControls() {
        blockUpdate = true;
        flagCombo.currentIndex = Math.max(0, Flags.ids.indexOf(filter.get('flag')));
        waveCheck.checked = filter.getDouble('wave') > 0.5;
        speedSlider.value = filter.getDouble('speed');
        fitCombo.currentIndex = filter.get('fit') === 'stretch' ? 1 : 0;
        rectX.value = Math.round(filter.getDouble('left') * profile.width);
        rectY.value = Math.round(filter.getDouble('top') * profile.height);
        rectW.value = Math.round(filter.getDouble('box_width') * profile.width);
        rectH.value = Math.round(filter.getDouble('box_height') * profile.height);
        blockUpdate = false;
    }

    function setBox() {
        if (blockUpdate)
            return ;
        blockUpdate = true;
        filter.set('left', rectX.value / profile.width);
        filter.set('top', rectY.value / profile.height);
        filter.set('box_width', rectW.value / profile.width);
        filter.set('box_height', rectH.value / profile.height);
        blockUpdate = false;
    }

    width: 350
    height: 230
    Component.onCompleted: {
        if (filter.isNew) {
            // The parameter table's defaults, as every other host starts.
            for (var i = 0; i < presetParameters.length; ++i)
                filter.set(presetParameters[i], Params.defaults[presetParameters[i]]);
            // A folder made for one library (vokflag editors install) names
            // it, and its filters paint from it; the installed folder names
            // none and leaves the choice to the plug-in.
            if (Params.defaults['library'] !== '')
                filter.set('library', Params.defaults['library']);
            filter.savePreset(presetParameters);
        }
        setControls();
    }

    GridLayout {
        columns: 3
        anchors.fill: parent
        anchors.margins: 8

        Label {
            text: qsTr('Preset')
            Layout.alignment: Qt.AlignRight
        }

        Shotcut.Preset {
            id: preset

            parameters: presetParameters
            Layout.columnSpan: 2
            onPresetSelected: setControls()
        }

        Label {
            text: qsTr('Flag')
            Layout.alignment: Qt.AlignRight
        }

        Shotcut.ComboBox {
            id: flagCombo

            Layout.fillWidth: true
            model: Flags.names
            onActivated: filter.set('flag', Flags.ids[currentIndex])
        }

        Shotcut.UndoButton {
            onClicked: {
                flagCombo.currentIndex = 0;
                filter.set('flag', Flags.ids[0]);
            }
        }

        Label {
            text: qsTr('Wave')
            Layout.alignment: Qt.AlignRight
        }

        CheckBox {
            id: waveCheck

            text: qsTr('Waving cloth')
            onClicked: filter.set('wave', checked ? 1 : 0)
        }

        Item {
            width: 1
        }

        Label {
            text: qsTr('Speed')
            Layout.alignment: Qt.AlignRight
        }

        Shotcut.SliderSpinner {
            id: speedSlider

            minimumValue: Params.ranges.speed.min
            maximumValue: Params.ranges.speed.max
            decimals: 2
            stepSize: 0.05
            suffix: qsTr(' cycles/s')
            onValueChanged: {
                if (!blockUpdate)
                    filter.set('speed', value);
            }
        }

        Shotcut.UndoButton {
            onClicked: speedSlider.value = Params.defaults.speed
        }

        Label {
            text: qsTr('Fit')
            Layout.alignment: Qt.AlignRight
        }

        Shotcut.ComboBox {
            id: fitCombo

            Layout.fillWidth: true
            model: [qsTr("Keep the picture's shape"), qsTr('Fill the box')]
            onActivated: filter.set('fit', currentIndex === 1 ? 'stretch' : 'contain')
        }

        Item {
            width: 1
        }

        Label {
            text: qsTr('Position')
            Layout.alignment: Qt.AlignRight
        }

        RowLayout {
            Layout.columnSpan: 2

            Shotcut.DoubleSpinBox {
                id: rectX

                Layout.minimumWidth: 90
                from: -1e+05
                to: 1e+05
                onValueModified: setBox()
            }

            Label {
                text: ','
            }

            Shotcut.DoubleSpinBox {
                id: rectY

                Layout.minimumWidth: 90
                from: -1e+05
                to: 1e+05
                onValueModified: setBox()
            }
        }

        Label {
            text: qsTr('Size')
            Layout.alignment: Qt.AlignRight
        }

        RowLayout {
            Layout.columnSpan: 2

            Shotcut.DoubleSpinBox {
                id: rectW

                Layout.minimumWidth: 90
                from: 0
                to: 1e+05
                onValueModified: setBox()
            }

            Label {
                text: 'x'
            }

            Shotcut.DoubleSpinBox {
                id: rectH

                Layout.minimumWidth: 90
                from: 0
                to: 1e+05
                onValueModified: setBox()
            }
        }

        Item {
            Layout.fillHeight: true
        }
    }

    Connections {
        // The box dragged on the video comes back here.
        function onChanged() {
            if (!blockUpdate)
                setControls();
        }

        target: filter
    }
}
