// The scene-graph node of a view's picture: a texture made from the
// source's rendered picture, drawn one to one. Under the software scene
// graph the texture shares the picture's pixels, so a frame reaches the
// window with no copy before the window's own drawing.
#pragma once

#include <QImage>
#include <QSGSimpleTextureNode>

class QQuickWindow;

class ShownPictureNode : public QSGSimpleTextureNode {
public:
    ShownPictureNode() = default;
    ~ShownPictureNode() override;
    ShownPictureNode(const ShownPictureNode&) = delete;
    ShownPictureNode& operator=(const ShownPictureNode&) = delete;

    // Shows `picture` at the item's top left, replacing the last one.
    void show(QQuickWindow* window, const QImage& picture);
};
