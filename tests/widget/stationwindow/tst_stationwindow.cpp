// SPDX-License-Identifier: GPL-3.0-or-later
// The station window's set-up checks, its tiles, and a ledger that keeps Start waiting, as the
// operator meets them.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "accessibletree.h"
#include "notificationrecorder.h"
#include "station/slotevent.h"
#include "stationwindow/runpage.h"
#include "stationwindow/setuppage.h"
#include "stationwindow/slottile.h"
#include "stationwindow/stationwindow.h"
#include "stationwindow/unittablemodel.h"

using pairwick::station::SetupField;
using pairwick::station::SlotEvent;
using pairwick::station::SlotState;
using pairwick::station::UnitReport;
using pairwick::stationwindow::RunPage;
using pairwick::stationwindow::SetupPage;
using pairwick::stationwindow::SlotTile;
using pairwick::stationwindow::StationWindow;

Q_DECLARE_METATYPE(SlotEvent)
Q_DECLARE_METATYPE(SetupField)

namespace {

template <typename Widget>
Widget *child(QWidget &parent, const QString &name) {
    auto *found = parent.findChild<Widget *>(name);
    if (!found)
        qFatal("no %s", qPrintable(name));
    return found;
}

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

QString problemShown(QWidget &page, SetupField field) {
    const auto *label = child<QLabel>(page, QStringLiteral("problem%1").arg(int(field)));
    return label->isVisibleTo(&page) ? label->text() : QString();
}

}  // namespace

class TestStationWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void setupChecksShowBesideTheirField_data();
    void setupChecksShowBesideTheirField();
    void testLabelPrintsTheSample();
    void tileShowsTheSlotsState_data();
    void tileShowsTheSlotsState();
    void ledgerLineAgreesWithTheTiles();
    void silentLedgerKeepsTheWindowResponsive();
    void everyControlHasAName();
    void noRateBeforeOneAndAddressesWhole();

private:
    pairwick::station::StationSetup validSetup() const;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestStationWindow::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", m_folder->filePath("state").toUtf8());
    qputenv("PAIRWICK_PORTS", m_folder->path().toUtf8());
}

pairwick::station::StationSetup TestStationWindow::validSetup() const {
    pairwick::station::StationSetup setup;
    setup.slotNames = {QStringLiteral("COM1"), QStringLiteral("COM2")};
    setup.batch = QStringLiteral("trial");
    setup.fields = {QStringLiteral("name=Unit-{seq:3}")};
    setup.ledgerUrl = QStringLiteral("sqlite:%1").arg(m_folder->filePath("ledger.sqlite"));
    setup.station = QStringLiteral("bench-1");
    return setup;
}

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

void TestStationWindow::tileShowsTheSlotsState_data() {
    QTest::addColumn<SlotEvent>("event");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("top");

    const QColor grey(0x5f, 0x63, 0x68);
    QTest::newRow("waiting") << SlotEvent{} << grey << "等待"
                             << ""
                             << "COM3";
    QTest::newRow("working") << SlotEvent{SlotState::Working, "write pin", 12, 5, 9, false}
                             << QColor(0x15, 0x65, 0xc0) << "进行中"
                             << ""
                             << "COM3  #12";
    QTest::newRow("passed") << SlotEvent{SlotState::Passed, "Unit-012 PIN 904512", 12, 0, 0, true}
                            << QColor(0x2e, 0x7d, 0x32) << "通过"
                            << "Unit-012\nPIN 904512"
                            << "COM3  #12";
    QTest::newRow("failed") << SlotEvent{SlotState::Failed, "write pin: no reply", 12, 0, 0, true}
                            << QColor(0xc6, 0x28, 0x28) << "失败"
                            << "write pin: no reply"
                            << "COM3  #12";
    QTest::newRow("already")
        << SlotEvent{SlotState::Already, "already provisioned as Unit-003", 3, 0, 0, true}
        << QColor(0xff, 0xb3, 0x00) << "已配置过"
        << "already provisioned as Unit-003"
        << "COM3  #3";
    QTest::newRow("rejected")
        << SlotEvent{SlotState::Rejected, "请放到一边：#7 已尝试 3 次，不再写入", 7, 0, 0, true}
        << QColor(0xe6, 0x51, 0x00) << "已拒收"
        << "请放到一边：#7 已尝试 3 次，不再写入"
        << "COM3  #7";
    QTest::newRow("ledger away")
        << SlotEvent{SlotState::LedgerAway, "waiting for the ledger", 0, 0, 0, false} << grey
        << "等待台账"
        << ""
        << "COM3";
}

void TestStationWindow::tileShowsTheSlotsState() {
    QFETCH(SlotEvent, event);
    QFETCH(QColor, colour);
    QFETCH(QString, word);
    QFETCH(QString, main);
    QFETCH(QString, top);
    SlotTile tile(QStringLiteral("COM3"));
    tile.resize(320, 130);
    tile.show();
    UnitReport report;
    report.settings.set(pairwick::settings::Key::Name, QStringLiteral("Unit-012"));
    report.settings.set(pairwick::settings::Key::Pin, QStringLiteral("904512"));
    tile.unitFinished(report);
    pairwick::fakes::NotificationRecorder notifications;
    qApp->installEventFilter(&notifications);
    tile.display(event);
    qApp->removeEventFilter(&notifications);
    // A new state is told to a screen reader as it is shown; staying in one is no news.
    QCOMPARE(notifications.shown,
             event.state == SlotState::Waiting ? QStringList() : QStringList{tile.summary()});

    // As drawn: the state's colour, and text readable on it (dark on amber, white on the rest).
    const QImage drawn = tile.grab().toImage();
    QCOMPARE(drawn.pixelColor(tile.width() / 2, 3), colour);
    QSet<QRgb> inks;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            inks.insert(drawn.pixel(x, y));
    }
    const bool amber = colour == QColor(0xff, 0xb3, 0x00);
    QVERIFY(inks.contains(QColor(amber ? Qt::black : Qt::white).rgb()));
    const SlotTile::Face &face = tile.face();
    QCOMPARE(face.word, word);
    QCOMPARE(face.top, top);
    QCOMPARE(face.main, main);
    QCOMPARE(face.stepsAll > 0, event.state == SlotState::Working);
    if (event.state == SlotState::Working)
        QCOMPARE(face.stepsDone * 9, face.stepsAll * 5);
    QCOMPARE(!face.removal.isEmpty(), event.awaitingRemoval);
    QVERIFY(tile.summary().startsWith(top + "，" + word));
    QCOMPARE(tile.accessibleDescription(), tile.summary());

    // The slot alarm is shown and read with the tile until it is cleared.
    tile.alarm({true, 0, {7, 9, 12}});
    QCOMPARE(face.alarm, QStringLiteral("请检查此槽的夹具（#7、#9、#12 失败）"));
    QVERIFY(tile.accessibleDescription().contains(face.alarm));
    QCOMPARE(tile.accessibleName(), QStringLiteral("槽 COM3，请检查夹具"));
    tile.alarm({false, 0, {}});
    QVERIFY(face.alarm.isEmpty());
    QCOMPARE(tile.accessibleName(), QStringLiteral("槽 COM3"));
}

// While a slot waits for the ledger, the ledger's line does not call it well, though the keeper
// read its totals a moment ago.
void TestStationWindow::ledgerLineAgreesWithTheTiles() {
    RunPage page;
    page.begin({QStringLiteral("COM1"), QStringLiteral("COM2")});
    pairwick::station::LedgerStatus answering;
    answering.spooled = 1;
    page.ledgerStatus(answering);
    const auto *line = child<QLabel>(page, QStringLiteral("ledgerState"));
    QCOMPARE(line->text(), QStringLiteral("台账：正常　待存结果 1 个"));
    page.slotChanged(0, SlotEvent{SlotState::LedgerAway, "storing", 3, 9, 9, false});
    QTRY_COMPARE(line->text(), QStringLiteral("台账：1 个槽在等待台账　待存结果 1 个"));
    QCOMPARE(page.tiles()[0]->face().word, QStringLiteral("等待台账"));
    page.slotChanged(0, SlotEvent{SlotState::Passed, "Unit-3 PIN 1", 3, 0, 0, true});
    QTRY_COMPARE(line->text(), QStringLiteral("台账：正常　待存结果 1 个"));
}

// A PostgreSQL server that takes the connection and never answers: Start waits for it on the
// ledger's thread while the window goes on painting and taking clicks.
void TestStationWindow::silentLedgerKeepsTheWindowResponsive() {
    // Listening is enough: the system completes the connection, and nobody ever answers.
    const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = m_folder->filePath(".s.PGSQL.5432").toUtf8();
    std::copy_n(path.constData(), path.size(), address.sun_path);
    QVERIFY(::bind(silent, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
    QVERIFY(::listen(silent, 4) == 0);
    auto setup = validSetup();
    setup.ledgerUrl = QStringLiteral("postgresql:///units?host=%1").arg(m_folder->path());
    StationWindow window(setup, nullptr);
    window.show();

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longestGap = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    clock.start();
    tick.start(20);
    QVERIFY(window.start());
    QTRY_VERIFY_WITH_TIMEOUT(!problemShown(window.setupPage(), SetupField::Ledger).isEmpty(),
                             15000);
    QVERIFY2(clock.elapsed() > 1000, "the server was not waited for");
    // Waiting on the silent server would stall the window for its whole connect timeout (5 s);
    // half of that leaves room for a machine whose cores are all busy.
    QVERIFY2(longestGap < 2500, qPrintable(QString::number(longestGap)));
    QVERIFY(!window.isRunning());
    QVERIFY(child<QPushButton>(window.setupPage(), "startButton")->isEnabled());
    ::close(silent);
}

// What a screen reader finds walking the window with its tiles: every control named.
void TestStationWindow::everyControlHasAName() {
    StationWindow window(validSetup(), nullptr);
    window.runPage().begin({"COM1", "COM2"});
    window.show();
    const QList<QAccessible::Role> controls{QAccessible::PushButton, QAccessible::EditableText,
                                            QAccessible::ComboBox,   QAccessible::CheckBox,
                                            QAccessible::List,       QAccessible::Table,
                                            QAccessible::PageTab};
    QStringList nameless;
    int tiles = 0;
    for (QAccessibleInterface *node : pairwick::fakes::accessibleTree(&window)) {
        tiles += node->text(QAccessible::Name).startsWith("槽 COM");
        const auto *widget = qobject_cast<QWidget *>(node->object());
        if (controls.contains(node->role()) && node->text(QAccessible::Name).isEmpty() && widget &&
            widget->isVisible())
            nameless.append(widget->objectName() + " " + widget->metaObject()->className());
    }
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(", ")));
    QCOMPARE(tiles, 2);
}

// A first pass a moment after the start is no pace yet; an address is never cut off.
void TestStationWindow::noRateBeforeOneAndAddressesWhole() {
    StationWindow window(validSetup(), nullptr);
    window.runPage().begin({"COM1", "COM2"});
    const auto *totals = child<QLabel>(window, QStringLiteral("stationTotals"));
    QCOMPARE(totals->text(), QStringLiteral("本工位：通过 0　失败 0　每小时 —"));
    UnitReport passed;
    passed.result = pairwick::ledger::AttemptResult::Passed;
    window.runPage().unitFinished(0, passed);
    QTRY_COMPARE(totals->text(), QStringLiteral("本工位：通过 1　失败 0　每小时 —"));
    const auto *table = child<QTableView>(window, QStringLiteral("unitTable"));
    QVERIFY(table->columnWidth(pairwick::stationwindow::UnitTableModel::Address) >
            table->fontMetrics().horizontalAdvance(QStringLiteral("0A51:00:001234")));
}

QTEST_MAIN(TestStationWindow)
#include "tst_stationwindow.moc"
