// Turns an IR picture into tab-separated text on the clipboard, ready to be
// pasted into a spreadsheet: a block of the picture's parameters with its
// whole temperature matrix and, for each chosen analysis object, a block of
// its geometry, temperatures and parameters with its own matrix.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <string>

class IRCopyTemp : public QObject {
    Q_OBJECT

public:
    IRCopyTemp() = default;

    // Loads the picture file (with the analysis objects stored in it) and
    // writes the blocks of the items to `text`: an empty item stands for the
    // whole picture, any other is an analysis string. False when the file
    // cannot be loaded. Runs on any thread.
    static bool text_of_picture_file(const QStringList& items, const QString& picture_path, QString& text);
    // Copies the blocks of a frame document that is already open.
    bool copy_temp_of_frame(const QStringList& items, void* frame);
    // The text copy_temp_of_frame puts on the clipboard.
    static QString build_text(const QStringList& items, void* frame);

    // Copies end in the order asked on each window, but windows copy apart:
    // a copy reaches the clipboard unless one asked after it is already
    // there. ask_copy numbers a copy when it is asked; put_on_clipboard puts
    // its text there. GUI thread.
    static int ask_copy();
    static void put_on_clipboard(int asked, const QString& text);

    // Appends one block.
    static void build_temp_text(void* frame, const std::string& item, std::string& text);
    // Appends "\r\n" and the values as "%.01f\t", with a line break after
    // every row_width values.
    static void append_matrix(const float* values, size_t count, int row_width, std::string& text);

private:
    static void append_picture_block(void* frame, std::string& text);
    static void append_ana_block(void* frame, const std::string& item, std::string& text);
    static void append_conditions(void* frame, float emissivity, float distance, std::string& text);
    // The label in the reader's language, as UTF-8.
    static std::string label(const char* source);
};
