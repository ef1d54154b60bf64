// Turns an IR picture into tab-separated text on the clipboard, ready to be
// pasted into a spreadsheet: a block of the picture's parameters with its
// whole temperature matrix and, for each chosen analysis object, a block of
// its geometry, temperatures and parameters with its own matrix.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// A copy's text as gathered from a frame document: its lines, with the
// temperature matrices kept as values. Writing the matrices out is the long
// part, so it is done apart, on any thread.
class CopiedTemps {
public:
    // The text that follows what was added so far.
    std::string& text();
    // Adds "\r\n" and the values as "%.01f\t", with a line break after
    // every row_width values, as written.
    void add_matrix(std::vector<float> values, int row_width);
    QString write() const;

private:
    struct Part {
        std::string text;
        std::vector<float> matrix;  // follows the text
        int row_width = 0;
        bool has_matrix = false;
    };
    std::vector<Part> m_parts;
};

class IRCopyTemp : public QObject {
    Q_OBJECT

public:
    IRCopyTemp() = default;

    // Loads the picture file (with the analysis objects stored in it) and
    // writes the blocks of the items to `text`. False when the file cannot
    // be loaded. Runs on any thread.
    static bool text_of_picture_file(const QStringList& items, const QString& picture_path, QString& text);
    // The blocks of the items in a frame document: an empty item stands for
    // the whole picture, any other is an analysis string. On the document's
    // thread.
    static CopiedTemps gather(const QStringList& items, void* frame);
    // The same, written out.
    static QString build_text(const QStringList& items, void* frame) { return gather(items, frame).write(); }

    // Copies end in the order asked on each window, but windows copy apart:
    // a copy reaches the clipboard unless one asked after it is already
    // there. ask_copy numbers a copy when it is asked; put_on_clipboard puts
    // its text there. GUI thread.
    static int ask_copy();
    static void put_on_clipboard(int asked, const QString& text);

    // Appends "\r\n" and the values as "%.01f\t", with a line break after
    // every row_width values.
    static void append_matrix(const float* values, size_t count, int row_width, std::string& text);

private:
    static void gather_block(void* frame, const std::string& item, CopiedTemps& copied);
    static void gather_picture_block(void* frame, CopiedTemps& copied);
    static void gather_ana_block(void* frame, const std::string& item, CopiedTemps& copied);
    static void append_conditions(void* frame, float emissivity, float distance, std::string& text);
    // A line saying that tables and positions are as the picture was taken
    // while the view is turned; nothing for an unturned view.
    static void append_orientation(void* frame, std::string& text);
    // The label in the reader's language, as UTF-8.
    static std::string label(const char* source);
};
