/*
 * Owns one texture at a time: each new picture's texture is set before the previous one is
 * deleted.
 */
#include "views/shown_picture_node.h"

#include <QQuickWindow>
#include <QSGTexture>

ShownPictureNode::~ShownPictureNode()
{
    delete texture();
}

void ShownPictureNode::show(QQuickWindow* window, const QImage& picture)
{
    QSGTexture* last = texture();
    setTexture(window->createTextureFromImage(picture));
    delete last;
    setRect(0, 0, picture.width(), picture.height());
}
