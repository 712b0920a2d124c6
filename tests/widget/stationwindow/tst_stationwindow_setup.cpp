// SPDX-License-Identifier: GPL-3.0-or-later
// The set-up page: each wrong field is told beside it and keeps Start from doing anything.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "stationwindow/setuppage.h"
#include "stationwindow/stationwindow.h"
#include "tst_stationwindow.h"

using pairwick::station::SetupField;
using pairwick::stationwindow::SetupPage;
using pairwick::stationwindow::StationWindow;

namespace {

// Types into a field as the operator would; an empty text clears it.
void type(QWidget &page, const QString &field, const QString &text) {
    QWidget *widget = child<QWidget>(page, field);
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        widget = combo->lineEdit();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        plain->clear();
        QTest::keyClicks(plain, text);
        return;
    }
    auto *edit = qobject_cast<QLineEdit *>(widget);
    edit->clear();
    QTest::keyClicks(edit, text);
}

}  // namespace

void TestStationWindow::setupChecksShowBesideTheirField_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<SetupField>("problemField");
    QTest::addColumn<QString>("problem");

    QTest::newRow("all right") << "station"
                               << "bench-2" << SetupField::Station << "";
    QTest::newRow("no batch") << "batch"
                              << "  " << SetupField::Batch << "--batch NAME";
    QTest::newRow("unknown key") << "fields"
                                 << "colour=red" << SetupField::Fields
                                 << "colour=red: takes KEY=VALUE";
    QTest::newRow("unknown field") << "fields"
                                   << "name=Unit-{serial}" << SetupField::Fields << "{serial}";
    QTest::newRow("name too long at the first number")
        << "fields"
        << "name=" + QString(40, u'x') + "{seq}" << SetupField::Fields << "name";
    QTest::newRow("missing profile")
        << "profile"
        << "/nonexistent/unit.json" << SetupField::Profile << "/nonexistent/unit.json";
    QTest::newRow("missing values file")
        << "values"
        << "/nonexistent/units.csv" << SetupField::Values << "/nonexistent/units.csv";
    QTest::newRow("negative first") << "first"
                                    << "-1" << SetupField::First << "0 或更大";
    QTest::newRow("count of none") << "count"
                                   << "0" << SetupField::Count << "1 或更大";
    QTest::newRow("password in the URL")
        << "ledger"
        << "postgresql://line:secret@db.invalid/units" << SetupField::Ledger << "不带密码";
    QTest::newRow("other database") << "ledger"
                                    << "mysql://db.invalid/units" << SetupField::Ledger << "mysql";
    QTest::newRow("batch name too long")
        << "batch" << QString(65, u'b') << SetupField::Batch << "最多 64 个字符，而不是 65 个";
    QTest::newRow("nameless station") << "station"
                                      << " " << SetupField::Station << "--station 需要一个名称";
    QTest::newRow("no timeout") << "timeout"
                                << "0" << SetupField::Timeout << "1 到 60000 毫秒";
    QTest::newRow("operator name too long")
        << "operator" << QString(65, u'o') << SetupField::Operator
        << "最多 64 个字符，而不是 65 个";
    QTest::newRow("no attempt allowed") << "maxAttempts"
                                        << "0" << SetupField::MaxAttempts << "1 到 1000，而不是 0";
    QTest::newRow("printer without a template")
        << "printer"
        << "dir:/tmp" << SetupField::Label << "有打印机时须给出标签模板";
    QTest::newRow("template without a printer")
        << "label"
        << "/nonexistent/unit.zpl" << SetupField::Printer << "有标签模板时须给出打印机";
    QTest::newRow("missing template")
        << "label"
        << "/nonexistent/unit.zpl" << SetupField::Label << "/nonexistent/unit.zpl";
    QTest::newRow("template of no known kind")
        << "label"
        << "/nonexistent/unit.txt" << SetupField::Label << ".zpl（标签打印机）或 .svg";
    QTest::newRow("tcp printer without a port")
        << "printer"
        << "tcp:printer.invalid" << SetupField::Printer << "tcp:主机:端口";
    QTest::newRow("printer folder that is none")
        << "printer"
        << "dir:/nonexistent/labels" << SetupField::Printer << "/nonexistent/labels";
    QTest::newRow("slot alarm beyond its bound")
        << "slotAlarm"
        << "1001" << SetupField::SlotAlarm << "0（不报警）到 1000，而不是 1001";
}

void TestStationWindow::setupChecksShowBesideTheirField() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(SetupField, problemField);
    QFETCH(QString, problem);
    StationWindow window(validSetup(), nullptr);
    window.show();
    SetupPage &page = window.setupPage();
    auto *start = child<QPushButton>(page, QStringLiteral("startButton"));
    QVERIFY(start->isEnabled());

    type(page, field, text);
    const QString shown = problemShown(page, problemField);
    if (problem.isEmpty()) {
        QVERIFY2(start->isEnabled(), qPrintable(shown));
        QVERIFY(shown.isEmpty());
        return;
    }
    QVERIFY2(shown.contains(problem), qPrintable(shown));
    QVERIFY(!start->isEnabled());
    QCOMPARE(
        child<QLabel>(page, QStringLiteral("problem%1").arg(int(problemField)))->accessibleName(),
        shown);
    // Start does nothing while a field is wrong: not a byte is sent, nothing is opened.
    QVERIFY(!window.start());
    QVERIFY(!QFile::exists(m_folder->filePath("ledger.sqlite")));
}

void TestStationWindow::testLabelPrintsTheSample() {
    StationWindow window(validSetup(), nullptr);
    window.show();
    SetupPage &page = window.setupPage();
    auto *testPrint = child<QPushButton>(page, QStringLiteral("testPrintButton"));
    QVERIFY(!testPrint->isEnabled());
    QFile zpl(m_folder->filePath("unit.zpl"));
    QVERIFY(zpl.open(QIODevice::WriteOnly));
    zpl.write("^XA^FO16,16^FD{name} {pin}^FS^XZ");
    zpl.close();
    type(page, QStringLiteral("label"), zpl.fileName());
    type(page, QStringLiteral("printer"), QStringLiteral("dir:") + m_folder->path());
    QVERIFY(testPrint->isEnabled());
    QTest::mouseClick(testPrint, Qt::LeftButton);
    QTRY_VERIFY(window.statusBar()->currentMessage().startsWith("测试标签已送往 dir:"));
    QFile printed(m_folder->filePath("sample-batch-2026-123456.zpl"));
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QVERIFY(printed.readAll().contains("^FDSample-Name-20-chars 4096571238^FS"));
}
