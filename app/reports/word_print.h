// Fills word-processor report templates: one document per picture made from
// the template, texts and pictures written at its bookmarks, the documents
// gathered into one after page breaks and saved. A template is recognised by
// its content: a package is filled in-process, a legacy binary one is
// converted first where soffice is installed.
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class WordPrint : public QObject {
public:
    explicit WordPrint(QObject* parent = nullptr);
    ~WordPrint() override;

    // Nothing outside needs starting; the document collection opens.
    bool open_application();
    // Reads a template now, unless it was read since the collection opened;
    // false when it cannot be used. Quiet: new_document tells the failure
    // when a document is asked of it.
    bool read_template(const QString& template_path);
    // A new document from the template as it was first read since the
    // collection opened: a batch reads its template once and keeps using
    // it as it was, whatever happens to the file meanwhile.
    bool new_document(const QString& template_path);
    // Both false, changing nothing, when the last document lacks the
    // bookmark or the content could not be written.
    bool insert_bookmark_picture(const QString& name, const QString& path);
    bool set_bookmark_text(const QString& name, const QString& text);
    // The second document after a page break at the end of the main one;
    // nothing while there is no second document.
    void append_page_document();
    // stopped (when not empty) is asked between the blocks the save
    // writes: true ends it as a failure, with the file at path as it was.
    bool save_document(const QString& path, const std::function<bool()>& stopped = {});
    // The main document, handed to the caller to save (ReportWord::
    // save_and_free); null when none is open.
    void* take_document();
    bool close_application();
    // Values cut so far because they did not fit their places even in the
    // smallest readable type (see office_doc_cut_values).
    int cut_values() const;

private:
    void* last_document() const { return m_second != nullptr ? m_second : m_main; }
    // Whether the last document has the bookmark, from its names read once
    // when it was opened: a template is asked for hundreds of names it mostly
    // lacks, and each question of the document walks its whole tree.
    bool has_bookmark(const QString& name) const { return !name.isEmpty() && m_names.contains(name.toLower()); }

    // A template read once: its document (null when it could not be read)
    // and its bookmark names, lower-case.
    struct Template {
        void* document = nullptr;
        QSet<QString> names;
    };

    bool m_open = false;
    QHash<QString, Template> m_templates;
    void* m_main = nullptr;
    void* m_second = nullptr;
    // The last document's bookmark names, lower-case: the document compares
    // them without regard to case.
    QSet<QString> m_names;
};
