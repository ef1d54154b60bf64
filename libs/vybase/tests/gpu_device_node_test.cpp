/*
 * Checks that gpu_device_node_present tells a folder holding a GPU node (a dri card or render
 * node, nvidia0, kfd, dxg) from one holding none or other devices, building each case as a fresh
 * temporary folder.
 */
#include "gpu_device_node.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

TEST(gpu_device_node, gpu_nodes_are_told_from_other_devices)
{
    struct Case {
        std::vector<const char*> nodes;
        bool gpu;
    };
    const Case cases[] = {
        {{}, false},
        {{"null", "tty0", "dri/by-path"}, false},
        {{"dri/card0"}, true},
        {{"dri/renderD128"}, true},
        {{"nvidia0"}, true},
        {{"kfd"}, true},
        {{"dxg"}, true},
    };
    for (const Case& c : cases) {
        char dir[] = "/tmp/vybase_dev_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        const std::string dev(dir);
        // The dri folder exists in every case, so the empty case proves that an empty dri folder
        // alone counts as no GPU.
        mkdir((dev + "/dri").c_str(), 0700);
        for (const char* node : c.nodes) {
            std::ofstream(dev + "/" + node);
        }
        EXPECT_EQ(vybase::gpu_device_node_present(dir), c.gpu) << (c.nodes.empty() ? "(none)" : c.nodes.front());
        std::filesystem::remove_all(dev);
    }
}
