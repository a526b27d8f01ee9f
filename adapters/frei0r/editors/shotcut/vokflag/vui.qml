import QtQuick 2.1
import Shotcut.Controls 1.0 as Shotcut

// The flag's box on the video, dragged with Shotcut's rectangle; the filter
// keeps the box as fractions of the frame.
Shotcut.VuiBase {
    property real zoom: (video.zoom > 0) ? video.zoom : 1
    property bool blockUpdate: false

    function boxRect() {
        return Qt.rect(filter.getDouble('left') * profile.width, filter.getDouble('top') * profile.height,
                       filter.getDouble('box_width') * profile.width, filter.getDouble('box_height') * profile.height);
    }

    function setFilter() {
        blockUpdate = true;
        var r = rectangle.rectangle;
        filter.set('left', r.x / rectangle.widthScale / profile.width);
        filter.set('top', r.y / rectangle.heightScale / profile.height);
        filter.set('box_width', r.width / rectangle.widthScale / profile.width);
        filter.set('box_height', r.height / rectangle.heightScale / profile.height);
        blockUpdate = false;
    }

    Component.onCompleted: rectangle.setHandles(boxRect())

    Flickable {
        anchors.fill: parent
        interactive: false
        clip: true
        contentWidth: video.rect.width * zoom
        contentHeight: video.rect.height * zoom
        contentX: video.offset.x
        contentY: video.offset.y

        Item {
            x: video.rect.x
            y: video.rect.y
            width: video.rect.width
            height: video.rect.height
            scale: zoom

            Shotcut.RectangleControl {
                id: rectangle

                widthScale: video.rect.width / profile.width
                heightScale: video.rect.height / profile.height
                handleSize: Math.max(Math.round(8 / zoom), 4)
                borderSize: Math.max(Math.round(1.33 / zoom), 1)
                onWidthScaleChanged: setHandles(boxRect())
                onHeightScaleChanged: setHandles(boxRect())
                onRectChanged: setFilter()
            }
        }
    }

    Connections {
        function onChanged() {
            if (!blockUpdate)
                rectangle.setHandles(boxRect());
        }

        target: filter
    }
}
