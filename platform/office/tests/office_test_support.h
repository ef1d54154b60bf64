// Helpers of the office tests: packages are read back with QuaZip and the
// parts checked with a namespace-aware DOM, independently of the writer.
#pragma once

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QByteArray>
#include <QDomDocument>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QUrl>
#include <QStandardPaths>
#include <QStringList>
#include <QString>

#include <string>
#include <vector>

namespace office_test {

inline const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
inline const QString kWp = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
inline const QString kA = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
inline const QString kR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

inline QMap<QString, QByteArray> read_parts(const QString& path)
{
    QMap<QString, QByteArray> parts;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip)) {
        return parts;
    }
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        file.open(QIODevice::ReadOnly);
        parts.insert(zip.getCurrentFileName(), file.readAll());
    }
    return parts;
}

inline QDomDocument dom_of(const QByteArray& bytes)
{
    QDomDocument dom;
    dom.setContent(bytes, true);
    return dom;
}

inline std::vector<QDomElement> elements(const QDomNode& root, const QString& ns, const QString& name)
{
    std::vector<QDomElement> out;
    const QDomNodeList list = root.isDocument() ? root.toDocument().elementsByTagNameNS(ns, name)
                                                : root.toElement().elementsByTagNameNS(ns, name);
    for (int i = 0; i < list.size(); ++i) {
        out.push_back(list.at(i).toElement());
    }
    return out;
}

// The first child element with that local name.
inline QDomElement child(const QDomElement& parent, const char* local)
{
    for (QDomElement c = parent.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.localName() == QLatin1String(local)) {
            return c;
        }
    }
    return QDomElement();
}

// The text of every w:t under node, joined.
inline QString text_of(const QDomNode& node)
{
    QString text;
    for (const QDomElement& t : elements(node, kW, QStringLiteral("t"))) {
        text += t.text();
    }
    return text;
}

inline std::wstring wide(const QString& path)
{
    return path.toStdWString();
}

inline QString write_picture(const QString& path, int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xff2060a0);
    image.save(path, format);
    return path;
}

// Runs a program with a time limit; false when it is missing or fails.
inline bool run_program(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(180000) || process.exitCode() != 0) {
        return false;
    }
    if (output != nullptr) {
        *output = process.readAllStandardOutput();
    }
    return true;
}

// Whether documents can be rendered here: soffice and pdftotext installed.
// A test that renders skips without them and fails when they fail.
inline bool can_render()
{
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The option that gives soffice a user profile of its own inside folder (a
// temporary folder of the test): runs beside each other never share one.
inline QString soffice_profile(const QString& folder)
{
    return QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(folder + QStringLiteral("/profile")).toString();
}

// Converts a document to PDF in folder with soffice; false when soffice is
// missing or fails.
inline bool to_pdf(const QString& document, const QString& folder, QString& pdf)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        return false;
    }
    pdf = folder + QLatin1Char('/') + QFileInfo(document).completeBaseName() + QStringLiteral(".pdf");
    return run_program(soffice, {soffice_profile(folder), QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                 QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), folder,
                                 document})
           && QFileInfo::exists(pdf);
}

// The text of each page of a PDF; false when pdftotext is missing or fails.
inline bool pdf_text(const QString& pdf, QList<QByteArray>& pages, const QStringList& options = {QStringLiteral("-layout")})
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QByteArray text;
    if (pdftotext.isEmpty() || !run_program(pdftotext, options + QStringList{pdf, QStringLiteral("-")}, &text)) {
        return false;
    }
    // Every page ends with a form feed.
    pages = text.split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return true;
}

// Converts a document to PDF with soffice (a private profile in folder) and
// returns the text of its pages; false when soffice or pdftotext is missing.
inline bool pdf_pages(const QString& document, const QString& folder, QList<QByteArray>& pages)
{
    QString pdf;
    return to_pdf(document, folder, pdf) && pdf_text(pdf, pages);
}

// A word of a PDF page and its box in points from the page's top left.
struct PdfWord {
    int page = 0;
    QRectF box;
    QString text;
};

// The words of every page of a PDF, with the page sizes; false when
// pdftotext is missing or fails.
inline bool pdf_words(const QString& pdf, std::vector<PdfWord>& words, QList<QSizeF>& pages)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QByteArray html;
    if (pdftotext.isEmpty() || !run_program(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}, &html)) {
        return false;
    }
    const QRegularExpression item(QStringLiteral(
        "<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
        "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = item.globalMatch(QString::fromUtf8(html)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.push_back(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
            continue;
        }
        PdfWord word;
        word.page = pages.size() - 1;
        word.box = QRectF(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                          QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()));
        word.text = m.captured(7);
        words.push_back(word);
    }
    return true;
}

// Page images <prefix>-<page>.png of a PDF at dpi; false without pdftoppm.
inline bool pdf_images(const QString& pdf, const QString& prefix, int dpi = 60)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    return !pdftoppm.isEmpty()
           && run_program(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), pdf, prefix});
}

}  // namespace office_test
