#pragma once
// A settings image with a value other than the default in every block (the
// SMS centre number excepted: a board cannot report it).
#include <cstring>
#include <string>

#include "params/settings_image.h"

namespace zentavo::test {

inline void FillNonDefault(SettingsImage& img) {
    img.SetDefaults();
    img.SetU16(0, 720);
    img.m_Data[2] = 9;
    img.m_Data[3] = 1;
    img.m_Data[4] = 12;
    std::memcpy(&img.m_Data[5], "+79161234567", 12);
    img.m_Data[69] = 10; img.m_Data[70] = 1; img.m_Data[71] = 2; img.m_Data[72] = 3;
    img.SetU16(73, 33);
    img.m_Data[75] = 44;
    img.m_Data[76] = 15; img.m_Data[77] = 3; img.m_Data[78] = 4;
    std::memcpy(&img.m_Data[79], "internet.mts.ruusrpass", 22);
    img.SetU16(207, 2020);
    img.m_Data[230] = 1; img.m_Data[231] = 1;
    img.SetU16(232, 41); img.SetU16(234, 17); img.SetU16(236, 42); img.SetU16(238, 18);
    img.m_Data[240] = 30; img.m_Data[241] = 13; img.m_Data[242] = 45; img.m_Data[243] = 3;
    std::memcpy(&img.m_Data[244], "911", 3);
    std::memcpy(&img.m_Data[308], "+7900", 5);
    img.m_Data[327] = 0; img.SetU16(328, 1200); img.m_Data[330] = 2; img.m_Data[331] = 15;
    for (int rec = 0; rec < 4; ++rec) {
        uint8_t* r = &img.m_Data[343 + 51 * rec];
        r[0] = 1; r[1] = 192; r[2] = 168; r[3] = 1; r[4] = static_cast<uint8_t>(rec + 1);
        r[5] = 0x34; r[6] = 0x12; r[7] = 1; r[8] = 1;
        for (int i = 9; i < 17; ++i) r[i] = static_cast<uint8_t>(8 + rec);
        r[17] = 5; r[18] = 0;
        std::memset(r + 19, 0, 32);
        const std::string name = rec == 2 ? std::string(32, 'q') : "srv" + std::to_string(rec) + ".example.org";
        std::memcpy(r + 19, name.data(), name.size());
    }
    img.m_Data[547] = 2; img.m_Data[548] = 1;
    img.m_Data[549] = 3;
    img.m_Data[553] = 0x0F;
    std::memset(&img.m_Data[554], 0, 65);
    std::memcpy(&img.m_Data[554], "GET /x.php?", 11);
    for (int i = 0; i < 13; ++i) img.m_Data[619 + i] = static_cast<uint8_t>(0x11 * (i % 15));
    img.m_Data[632] = 0x05; img.m_Data[633] = 0x01;
    for (int i = 0; i < 8; ++i) {
        const std::string n = i == 3 ? std::string(16, '7') : "+7" + std::to_string(i);
        std::memset(&img.m_Data[640 + 17 * i], 0, 17);
        std::memcpy(&img.m_Data[640 + 17 * i], n.data(), n.size());
        for (int o = 0; o < 4; ++o) img.m_Data[776 + 4 * i + o] = static_cast<uint8_t>(i * 10 + o);
    }
    img.m_Data[808] = 2; img.m_Data[809] = 4;
    for (int i = 0; i < 79; ++i) img.m_Data[816 + i] = static_cast<uint8_t>(i * 3 + 1);
    img.m_Data[816] = 0x0A;
    for (int i = 0; i < 39; ++i) img.m_Data[895 + i] = static_cast<uint8_t>(i * 5 + 2);
    img.m_Data[895] = 0x11;
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 43; ++i) img.m_Data[934 + 43 * k + i] = static_cast<uint8_t>(k * 50 + i);
    std::memset(&img.m_Data[1063], 0, 248);
    std::memcpy(&img.m_Data[1063], "+7999", 5);
    std::memcpy(&img.m_Data[1063 + 16], "Alarm!", 6);
    for (int e = 0; e < 10; ++e) {
        uint8_t* r = &img.m_Data[1111 + 20 * e];
        r[0] = static_cast<uint8_t>(e % 4); r[1] = 2; r[2] = 3; r[3] = 4;
        std::memcpy(r + 4, "door", 4);
    }
    for (int i = 0; i < 32; ++i) img.m_Data[1311 + i] = static_cast<uint8_t>(i + 7);
    img.m_Data[1311] = 0x06;
    std::memset(&img.m_Data[1343], 0, 136);
    img.m_Data[1343] = 0x05;
    std::memcpy(&img.m_Data[1344], "MyWiFi", 6);
    std::memcpy(&img.m_Data[1377], "secret123", 9);
    for (int i = 99; i < 129; ++i) img.m_Data[1343 + i] = static_cast<uint8_t>(i);
    std::memset(&img.m_Data[1479], 0, 144);
    img.m_Data[1479] = 0x01; img.m_Data[1480] = 0x36;
    std::memcpy(&img.m_Data[1481], "AP", 2);
    std::memcpy(&img.m_Data[1514], "appass", 6);
    for (int i = 100; i < 134; ++i) img.m_Data[1479 + i] = static_cast<uint8_t>(i);
}

}  // namespace zentavo::test
