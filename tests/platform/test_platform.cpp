#include "platform/Platform.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

namespace {

TEST(Platform, DeviceNames) {
    const struct {
        const char* port;
        const char* device;
        bool share;
    } rows[] = {
        {"COM1", "/dev/ttyS0", false},
        {"com3", "/dev/ttyS2", false},
        {"LPT1", "/dev/lp0", false},
        {" LPT2 ", "/dev/lp1", false},
        {"\\\\caixa\\EPSON", "EPSON", true},
        {"\\\\caixa\\", "\\\\caixa\\", false},
        {"COM0", "COM0", false},
        {"/dev/ttyUSB0", "/dev/ttyUSB0", false},
        {"Arquivo", "Arquivo", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Platform::mapDevice(row.port), row.device) << row.port;
        EXPECT_EQ(Platform::isPrinterShare(row.port), row.share) << row.port;
    }
}

TEST(Platform, FixedWindowsPathsLiveUnderHome) {
    EXPECT_EQ(Platform::mapFixedPath("C:\\Tarvel\\Arquivo.txt"),
              QDir::homePath() + "/Tarvel/Arquivo.txt");
    EXPECT_EQ(Platform::mapFixedPath("c:/Tarvel/JSONText.txt"),
              QDir::homePath() + "/Tarvel/JSONText.txt");
    EXPECT_EQ(Platform::mapFixedPath("/tmp/x.txt"), "/tmp/x.txt");
}

TEST(Platform, ProgramFolderAndTexts) {
    EXPECT_TRUE(Platform::programDir().endsWith('/'));
    const QString text = QString::fromUtf8("Pão de açúcar");
    EXPECT_EQ(Platform::fromSystem8bit(Platform::toSystem8bit(text)), text);
    Platform::setClipboardText("diagnostico");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "diagnostico");
}

} // namespace

// The write-outs of a full synchronisation's new database: a file written out, and one that
// is not there.
TEST(Platform, FilesWrittenOutAndPutInPlace) {
    TestDir dir;
    const QString de = dir.file("novo.s3db"), para = dir.file("dbase.s3db");
    for (const auto& [arquivo, texto] : {std::pair{de, "novo"}, std::pair{para, "velho"}}) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    EXPECT_TRUE(Platform::flushFile(de));
    EXPECT_FALSE(Platform::flushFile(dir.file("falta.s3db")));
    EXPECT_TRUE(Platform::replaceFile(de, para));
    EXPECT_FALSE(QFile::exists(de));
    QFile f(para);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "novo");
    EXPECT_FALSE(Platform::replaceFile(de, para));
}
