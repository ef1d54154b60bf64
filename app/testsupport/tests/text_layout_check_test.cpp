// The layout check on small scenes: a control or text cut at the window's
// edge or by a clipping row is a fault; the same scene laid out whole is not.
#include "text_layout_check.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

#include <memory>

class TextLayoutCheckTest : public QObject {
    Q_OBJECT

private slots:
    void finds_what_the_user_cannot_reach_data();
    void finds_what_the_user_cannot_reach();
};

void TextLayoutCheckTest::finds_what_the_user_cannot_reach_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("fault");
    // A button of the window's 200 x 100, its label and click area.
    const QString button = QStringLiteral(
        "Rectangle { x: %1; y: 10; width: %2; height: 22; Text { anchors.centerIn: parent; text: \"Open a picture\" }"
        " MouseArea { anchors.fill: parent } }");
    QTest::newRow("button inside") << button.arg(10).arg(120) << QString();
    QTest::newRow("button cut at the right edge, its middle inside") << button.arg(120).arg(120)
                                                                      << QStringLiteral("out of reach");
    QTest::newRow("label wider than its button") << button.arg(10).arg(40) << QStringLiteral("wider than its box");
    // A tab row past the window: the last tab cut, its middle inside.
    const QString tabs = QStringLiteral(
        "Row { y: 60; spacing: 2; Repeater { model: %1; Rectangle { width: 75; height: 24;"
        " MouseArea { anchors.fill: parent } } } }");
    QTest::newRow("tabs that fit") << tabs.arg(2) << QString();
    QTest::newRow("tabs past the window") << tabs.arg(3) << QStringLiteral("out of reach");
    // A clipped strip that moves its row itself: its tabs are reached while
    // arrows for it show, not without them.
    const QString strip = QStringLiteral(
        "Item { id: s; y: 60; width: 150; height: 24; clip: true; readonly property bool bScroller: true;"
        " readonly property Item contentItem: r; readonly property real contentWidth: r.width;"
        " readonly property real contentHeight: height; %1 }"
        " Rectangle { x: 160; y: 60; width: 30; height: 24; visible: %2; property Item flick: s;"
        " MouseArea { anchors.fill: parent } }")
                              .arg(tabs.arg(3).replace(QStringLiteral("Row { y: 60;"), QStringLiteral("Row { id: r;")));
    QTest::newRow("scrolled strip with arrows") << strip.arg(QStringLiteral("true")) << QString();
    QTest::newRow("scrolled strip without arrows") << strip.arg(QStringLiteral("false")) << QStringLiteral("out of reach");
    // A large area (a page's drag strip) is reached by its middle.
    QTest::newRow("drag strip wider than the window")
        << QStringLiteral("MouseArea { x: -50; width: 400; height: 100 }") << QString();
}

void TextLayoutCheckTest::finds_what_the_user_cannot_reach()
{
    QFETCH(QString, scene);
    QFETCH(QString, fault);
    QQuickView view;
    view.resize(200, 100);
    QQmlComponent component(view.engine());
    component.setData(QStringLiteral("import QtQuick 2.15\nItem { width: 200; height: 100; %1 }").arg(scene).toUtf8(),
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root != nullptr, qPrintable(component.errorString()));
    auto* item = qobject_cast<QQuickItem*>(root.get());
    item->setParentItem(view.contentItem());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Positioners place their children at the next polish.
    QTRY_VERIFY(!item->childItems().isEmpty() && item->childItems().first()->width() > 0);
    const QStringList faults = roadtest::find_text_faults(view.contentItem());
    if (fault.isEmpty()) {
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    } else {
        QVERIFY2(!faults.filter(fault).isEmpty(), qPrintable(faults.join('\n')));
    }
}

QTEST_MAIN(TextLayoutCheckTest)
#include "text_layout_check_test.moc"
