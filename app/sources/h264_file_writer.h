// Writer of raw H.264 elementary-stream files for the live recorders and the
// clip cutter. One encoder runs for a whole recording; each file opened gets
// a key frame first, so every file starts with SPS, PPS and an IDR picture,
// and the encoder's packets go to whichever file is open.
#pragma once

#include <QMutex>
#include <QString>

#include <atomic>
#include <cstdint>
#include <cstdio>

class H264FileWriter {
public:
    H264FileWriter() = default;
    ~H264FileWriter();

    H264FileWriter(const H264FileWriter&) = delete;
    H264FileWriter& operator=(const H264FileWriter&) = delete;

    // Starts the encoder for frames of width x height RGB32 pixels at fps
    // frames per second (the rate the stream declares).
    bool init(int width, int height, int fps);
    // Queues one frame of width x height x 4 bytes; counted when accepted.
    // A frame of another length is refused (the stream's size is fixed).
    bool encode(const unsigned char* bytes, int length);
    // Opens (truncating) the next file; the next frame encoded is a key frame.
    bool open_file(const QString& path);
    // Writes every frame queued so far, then closes the file; false when
    // the file did not take all of it.
    bool close_file();
    // Bytes in the open file, 0 when none.
    int64_t file_size();
    // The errno of the first packet the open file refused (0: none); the
    // packets after it are dropped, and logged once.
    int write_error();
    // Bytes the open file holds once the frames queued so far reach it, each
    // counted as the largest packet of the run (before the first packet, as
    // a raw picture); 0 when no file is open.
    int64_t file_size_bound();
    // The most one more frame adds to the file, reckoned the same way.
    int64_t frame_bytes_bound();
    // Stops the encoder; frames not yet encoded are dropped.
    bool deinit();

    int frame_count();
    int packet_count();

private:
    static void on_packet(const unsigned char* data, int size, int flags, void* user);
    static void on_log(int level, const char* text);

    QMutex m_mutex;
    void* m_handle = nullptr;
    std::FILE* m_file = nullptr;
    std::atomic<bool> m_closing{false};
    int m_packets = 0;
    int m_frames = 0;
    // Packets the encoder delivered this run, with or without a file open.
    int m_delivered = 0;
    int64_t m_file_bytes = 0;
    int64_t m_largest_packet = 0;
    int64_t m_picture_bytes = 0;
    int64_t m_frame_length = 0;
    int m_write_error = 0;
};
