// Template filling through the in-process document layer.
#include "reports/word_print.h"

#include "reports/report_log.h"
#include "reports/report_word.h"

#include "office.h"

#include <string>
#include <vector>

WordPrint::WordPrint(QObject* parent) : QObject(parent) {}

WordPrint::~WordPrint() { close_application(); }

// Only sets the flag that every other method checks before working.
bool WordPrint::open_application()
{
    m_open = true;
    return true;
}

bool WordPrint::read_template(const QString& template_path)
{
    if (!m_open || template_path.isEmpty()) {
        return false;
    }
    // Templates are cached by path, failed reads too: an unreadable one stays with a null document
    // and answers false without a retry until close_application clears the cache.
    auto found = m_templates.constFind(template_path);
    if (found == m_templates.cend()) {
        Template read;
        if (office_doc_open_w(read.document, template_path.toStdWString())) {
            std::vector<std::string> names;
            if (office_doc_bookmark_names(read.document, names)) {
                for (const std::string& name : names) {
                    // Lower-cased so has_bookmark matches regardless of case.
                    read.names.insert(QString::fromStdString(name).toLower());
                }
            }
        }
        found = m_templates.insert(template_path, read);
    }
    return found->document != nullptr;
}

bool WordPrint::new_document(const QString& template_path)
{
    if (!m_open) {
        return false;
    }
    void* doc = nullptr;
    // The document is a copy of the cached template, so filling it never changes the template.
    if (!read_template(template_path) || !office_doc_copy(m_templates.value(template_path).document, doc)) {
        qCWarning(lc_report) << "cannot open the report template" << template_path;
        return false;
    }
    // The template's names become those of the new last document.
    m_names = m_templates.value(template_path).names;
    // The first document becomes the main one; later ones become the second, which the writes go
    // to.
    if (m_main == nullptr) {
        m_main = doc;
        return true;
    }
    // A second document not yet appended is replaced, as its content was
    // never asked for.
    if (m_second != nullptr) {
        office_doc_uninit(m_second);
    }
    m_second = doc;
    return true;
}

bool WordPrint::insert_bookmark_picture(const QString& name, const QString& path)
{
    void* doc = last_document();
    if (doc == nullptr || !has_bookmark(name)) {
        return false;
    }
    qCDebug(lc_report) << " word add pic :" << path;
    return office_doc_set_bookmark_picture_w(doc, name.toStdString(), path.toStdWString());
}

bool WordPrint::set_bookmark_text(const QString& name, const QString& text)
{
    void* doc = last_document();
    if (doc == nullptr || !has_bookmark(name)) {
        return false;
    }
    return office_doc_set_bookmark_text(doc, name.toStdString(), text.toStdString());
}

void WordPrint::append_page_document()
{
    if (m_main != nullptr && m_second != nullptr) {
        // The main document keeps its names cleared, so writes to it fail until another document
        // is made.
        office_doc_append(m_main, m_second);
        // What was appended is final: none of its bookmarks can be written.
        m_names.clear();
    }
}

bool WordPrint::save_document(const QString& path, const std::function<bool()>& stopped)
{
    return m_main != nullptr && ReportWord::save_unless_stopped(m_main, path, stopped);
}

// Ownership passes to the caller; with m_main null, close_application no longer frees it.
void* WordPrint::take_document()
{
    void* document = m_main;
    m_main = nullptr;
    m_names.clear();
    return document;
}

bool WordPrint::close_application()
{
    if (m_second != nullptr) {
        office_doc_uninit(m_second);
    }
    if (m_main != nullptr) {
        office_doc_uninit(m_main);
    }
    for (Template& read : m_templates) {
        if (read.document != nullptr) {
            office_doc_uninit(read.document);
        }
    }
    // Clearing the cache makes a reopened collection read its templates afresh.
    m_templates.clear();
    m_names.clear();
    m_open = false;
    return true;
}

int WordPrint::cut_values() const
{
    int count = 0;
    // 0 when there is no main document or the count cannot be read.
    return m_main != nullptr && office_doc_cut_values(m_main, count) ? count : 0;
}
