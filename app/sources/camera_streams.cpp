#include "sources/camera_streams.h"

#include "sources/device_teardowns.h"

#include "wirereel.h"

HandleTable<void>& camera_streams()
{
    static HandleTable<void> table;
    return table;
}

bool release_camera_stream(int id)
{
    void* stream = camera_streams().take(id);
    if (stream == nullptr) {
        return false;
    }
    // Ending a connected stream's link may wait on the camera.
    device_teardowns::hand_over([stream]() mutable { wirereel_uninit(&stream); });
    return true;
}
