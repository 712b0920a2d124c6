// SPDX-License-Identifier: GPL-3.0-or-later
// The ledger against real databases: an SQLite file and a PostgreSQL server of the test's own.
#include <sys/stat.h>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTranslator>
#include <QUuid>
#include <memory>

#include "i18n/translation.h"
#include "ledger/csvtable.h"
#include "ledger/ledger.h"
#include "ledger/schema.h"
#include "ledger/sqldialect.h"
#include "ledger/sqlstatement.h"
#include "ledger/yieldschema.h"
#include "privatepostgres.h"

using namespace pairwick;
using namespace pairwick::ledger;
using settings::Key;

namespace {

const QDateTime Morning(QDate(2026, 12, 8), QTime(10, 15, 3, 215), Qt::UTC);

AttemptStart startAt(const QString &address, const QString &station, const QString &slot,
                     const QDateTime &when) {
    AttemptStart start;
    start.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    start.batch = QStringLiteral("B1");
    start.address = address;
    start.station = station;
    start.slot = slot;
    start.device = QStringLiteral("/dev/ttyUSB") + slot;
    start.started = when;
    start.found.set(Key::Address, address);
    return start;
}

AttemptEnd endOf(const AttemptStart &start, AttemptResult result, qint64 afterMs = 5000) {
    AttemptEnd end;
    end.id = start.id;
    end.ended = start.started.addMSecs(afterMs);
    end.result = result;
    end.version = QStringLiteral("v2.1");
    end.written = {Key::Name, Key::Pin};
    return end;
}

Ledger::ValuesFor valuesNamed(int *calls) {
    return [calls](qint64 seq) -> std::variant<settings::AdapterSettings, QString> {
        ++*calls;
        settings::AdapterSettings values;
        values.set(Key::Name, QStringLiteral("Unit-%1").arg(seq));
        values.set(Key::Pin, QString::number(1000 + seq));
        return values;
    };
}

Selection inBatch(const QString &batch, const QDateTime &since = {}) {
    Selection selection;
    selection.batch = batch;
    selection.since = since;
    return selection;
}

QList<UnitRow> unitsOf(Ledger &ledger, const Selection &selection = {}) {
    QList<UnitRow> rows;
    ledger.units(selection, [&rows](const UnitRow &unit) { rows.append(unit); });
    return rows;
}

QList<AttemptRow> attemptsOf(Ledger &ledger, const Selection &selection = {}) {
    QList<AttemptRow> rows;
    ledger.attempts(selection, [&rows](const AttemptRow &attempt) { rows.append(attempt); });
    return rows;
}

QStringList disagreementsOf(Ledger &ledger) {
    QStringList found;
    const qint64 count = ledger.check([&found](const QString &text) { found.append(text); });
    if (count != found.size())
        found.append(QStringLiteral("told %1, counted %2").arg(found.size()).arg(count));
    return found;
}

// The yield by slot, its total and its failures, one line each.
QStringList yieldOf(Ledger &ledger) {
    YieldQuery query;
    query.by = YieldGrouping::Slot;
    const YieldReport report = ledger.yieldReport(query);
    const auto figures = [](const YieldFigures &f) {
        return QStringLiteral("%1/%2/%3/%4/%5 %6")
            .arg(f.units)
            .arg(f.firstPass)
            .arg(f.passed)
            .arg(f.retests)
            .arg(f.rejected)
            .arg(f.medianSeconds ? QString::number(*f.medianSeconds) : QStringLiteral("-"));
    };
    QStringList lines;
    for (const YieldGroup &group : report.groups)
        lines << group.station + u'/' + group.slot + u' ' + figures(group.figures);
    lines << QStringLiteral("total ") + figures(report.total);
    for (const FailureCount &failure : report.failures)
        lines << QStringLiteral("%1|%2 %3 %4")
                     .arg(failure.step, failure.error)
                     .arg(failure.count)
                     .arg(failure.share);
    if (report.mayBeStale)
        lines << QStringLiteral("may be stale");
    return lines;
}

// Everything the reports say, one line each, to compare a ledger before and after a change.
QStringList reportsOf(Ledger &ledger) {
    QStringList lines = yieldOf(ledger);
    for (const BatchSummary &batch : ledger.batches())
        lines << QStringLiteral("%1 %2-%3 %4/%5/%6/%7 %8 %9 %10")
                     .arg(batch.name)
                     .arg(batch.first)
                     .arg(batch.next)
                     .arg(batch.totals.units)
                     .arg(batch.totals.passed)
                     .arg(batch.totals.failed)
                     .arg(batch.totals.interrupted)
                     .arg(batch.stations.join(u','),
                          batch.firstActivity.toString(Qt::ISODateWithMs),
                          batch.lastActivity.toString(Qt::ISODateWithMs));
    for (const UnitRow &unit : unitsOf(ledger))
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6 %7/%8 %9 %10 %11 %12")
                     .arg(unit.batch)
                     .arg(unit.seq)
                     .arg(unit.name, unit.pin, unit.address, unit.state, unit.station, unit.slot)
                     .arg(unit.attempts)
                     .arg(unit.version, unit.first.toString(Qt::ISODateWithMs),
                          unit.latest.toString(Qt::ISODateWithMs));
    return lines;
}

int mode(const QString &path) {
    struct stat facts {};
    return ::stat(QFile::encodeName(path).constData(), &facts) == 0 ? int(facts.st_mode & 0777)
                                                                    : -1;
}

}  // namespace

class TestLedger : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void parsesUrls_data();
    void parsesUrls();
    void defaultUrlFollowsTheEnvironment();
    void sqliteFileIsTheUsersAlone();
    void refusesANewerSchema_data();
    void refusesANewerSchema();
    void joinsOneBatchFromManyStations_data();
    void joinsOneBatchFromManyStations();
    void migratesStoredWordsToCodes_data();
    void migratesStoredWordsToCodes();
    void rejectsAUnitAtTheBatchsLimit_data();
    void rejectsAUnitAtTheBatchsLimit();
    void reservesAttemptsAndCounts_data();
    void reservesAttemptsAndCounts();
    void threadsNeverShareANumber_data();
    void threadsNeverShareANumber();
    void reopensAfterAnOutage();
    void neutralisesCsvCells_data();
    void neutralisesCsvCells();
    void cliListsALedger();
    void cliAnswersALargeLedger();

private:
    void backends();
    QString freshUrl(const QString &backend);
    QSqlDatabase rawDatabase(const QString &url);
    void execRaw(const QString &url, const QString &sql);
    void undoYieldRollups(const QString &url, const QString &backend);

    QTemporaryDir m_folder;
    std::unique_ptr<fakes::PrivatePostgres> m_postgres;
    int m_databases = 0;
    // The ledger's words as the command line and its records give them.
    std::unique_ptr<QTranslator> m_english;
};

void TestLedger::initTestCase() {
    QVERIFY(m_folder.isValid());
    m_english = i18n::installTranslation(i18n::Language::English);
    QVERIFY(m_english);
    m_postgres = std::make_unique<fakes::PrivatePostgres>();
    QVERIFY2(m_postgres->problem().isEmpty(), qPrintable(m_postgres->problem()));
}

void TestLedger::backends() {
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

QString TestLedger::freshUrl(const QString &backend) {
    const QString name = QStringLiteral("ledger%1").arg(++m_databases);
    if (backend == u"sqlite")
        return QStringLiteral("sqlite:") + m_folder.filePath(name + QStringLiteral(".sqlite"));
    const QString url = m_postgres->createDatabase(name);
    if (url.isEmpty())
        qFatal("%s", qPrintable(m_postgres->problem()));
    return url;
}

// Behind the ledger's back, as another program (or a newer pairwick) would; removed with
// QSqlDatabase::removeDatabase("raw") once the caller is done with it.
QSqlDatabase TestLedger::rawDatabase(const QString &url) {
    const std::optional<LedgerLocation> location = parseLedgerUrl(url, nullptr);
    const bool sqlite = location->kind == LedgerLocation::Kind::Sqlite;
    QSqlDatabase db = QSqlDatabase::addDatabase(
        sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), QStringLiteral("raw"));
    db.setDatabaseName(sqlite ? location->path : location->database);
    db.setHostName(location->host);
    db.setUserName(location->user);
    if (!db.open())
        qFatal("%s", qPrintable(db.lastError().text()));
    return db;
}

// The ledger as it was before the yield was kept: what its migration must build again.
void TestLedger::undoYieldRollups(const QString &url, const QString &backend) {
    const bool sqlite = backend == u"sqlite";
    execRaw(url, QStringLiteral("DROP TRIGGER yield_on_end") +
                     (sqlite ? QString() : QStringLiteral(" ON attempts")));
    execRaw(url, QStringLiteral("DROP TRIGGER yield_on_rejected") +
                     (sqlite ? QString() : QStringLiteral(" ON units")));
    for (const char *statement :
         {"DROP TABLE yield_cohorts", "DROP TABLE yield_durations", "DROP TABLE yield_failures",
          "ALTER TABLE units DROP COLUMN cohort_station",
          "ALTER TABLE units DROP COLUMN cohort_slot",
          "ALTER TABLE units DROP COLUMN cohort_operator",
          "ALTER TABLE units DROP COLUMN cohort_hour"})
        execRaw(url, QLatin1String(statement));
}

void TestLedger::execRaw(const QString &url, const QString &sql) {
    {
        QSqlQuery query(rawDatabase(url));
        QVERIFY2(query.exec(sql), qPrintable(sql));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

void TestLedger::parsesUrls_data() {
    QTest::addColumn<QString>("url");
    // kind|path|host|port|user|database|libpq's parameters, or "error:TEXT"
    QTest::addColumn<QString>("fields");
    QTest::newRow("sqlite") << "sqlite:/var/lib/p/l.sqlite"
                            << "sqlite|/var/lib/p/l.sqlite|||||";
    QTest::newRow("sqlite relative") << "sqlite:l.sqlite"
                                     << "sqlite|l.sqlite|||||";
    QTest::newRow("sqlite without path") << "sqlite:"
                                         << "error:names no file";
    QTest::newRow("host and port") << "postgresql://ops@db.example:6543/line2"
                                   << "postgres||db.example|6543|ops|line2|";
    QTest::newRow("short scheme") << "postgres://db.example/line2"
                                  << "postgres||db.example|||line2|";
    QTest::newRow("socket folder") << "postgresql://postgres@/line2?host=/run/postgresql"
                                   << "postgres||/run/postgresql||postgres|line2|";
    QTest::newRow("socket folder and port") << "postgresql:///line2?host=/run/pg&port=5433"
                                            << "postgres||/run/pg|5433||line2|";
    QTest::newRow("two hosts for a standby")
        << "postgresql://station@db1,db2/ledger?target_session_attrs=read-write"
        << "postgres||db1,db2||station|ledger|target_session_attrs=read-write";
    QTest::newRow("hosts with ports of their own") << "postgresql://db1:5432,[::1]:5433,db3/l"
                                                   << "postgres||db1,::1,db3|5432,5433,||l|";
    QTest::newRow("two socket folders") << "postgresql:///l?host=/run/a,/run/b&port=5432,5433"
                                        << "postgres||/run/a,/run/b|5432,5433||l|";
    QTest::newRow("libpq's parameters, encoded")
        << "postgresql://db.example/line2?sslmode=verify-full&sslrootcert=/etc/ca%20file.pem"
           "&sslcert=/k/c.pem&sslkey=/k/c.key&connect_timeout=3&application_name=line%202"
        << "postgres||db.example|||line2|sslmode=verify-full,sslrootcert=/etc/ca file.pem,"
           "sslcert=/k/c.pem,sslkey=/k/c.key,connect_timeout=3,application_name=line 2";
    QTest::newRow("password in user") << "postgresql://ops:secret@db.example/line2"
                                      << "error:~/.pgpass";
    QTest::newRow("password parameter") << "postgresql://db.example/line2?password=secret"
                                        << "error:PGPASSFILE";
    QTest::newRow("unknown parameter")
        << "postgresql://db.example/line2?options=-csearch_path%3Dx"
        << "error:unknown parameter 'options'; those taken are host port sslmode sslrootcert "
           "sslcert sslkey connect_timeout application_name target_session_attrs";
    QTest::newRow("parameter twice") << "postgresql://db.example/l?sslmode=require&sslmode=disable"
                                     << "error:sslmode twice";
    QTest::newRow("parameter without value") << "postgresql://db.example/l?sslmode"
                                             << "error:sslmode has no value";
    QTest::newRow("two hosts") << "postgresql://db.example/line2?host=/run"
                               << "error:host twice";
    QTest::newRow("port that is none") << "postgresql://db.example:http/line2"
                                       << "error:cannot read the hosts";
    QTest::newRow("empty host in the list") << "postgresql://db1,,db2/line2"
                                            << "error:cannot read the hosts";
    QTest::newRow("no database") << "postgresql://db.example/"
                                 << "error:names no database";
    QTest::newRow("other database") << "mysql://db.example/line2"
                                    << "error:no ledger URL";
}

void TestLedger::parsesUrls() {
    QFETCH(QString, url);
    QFETCH(QString, fields);
    QString error;
    const std::optional<LedgerLocation> location = parseLedgerUrl(url, &error);
    if (fields.startsWith(QStringLiteral("error:"))) {
        QVERIFY(!location);
        QVERIFY2(error.contains(fields.mid(6)), qPrintable(error));
        QVERIFY(!error.contains(QStringLiteral("secret")));
        return;
    }
    QVERIFY2(location, qPrintable(error));
    const QString kind = location->kind == LedgerLocation::Kind::Sqlite
                             ? QStringLiteral("sqlite")
                             : QStringLiteral("postgres");
    QStringList parameters;
    for (const auto &[name, value] : location->parameters)
        parameters.append(name + u'=' + value);
    QCOMPARE(QStringList({kind, location->path, location->host, location->port, location->user,
                          location->database, parameters.join(u',')})
                 .join(u'|'),
             fields);
    const std::optional<LedgerLocation> again = parseLedgerUrl(location->url(), &error);
    QVERIFY2(again, qPrintable(location->url()));
    QCOMPARE(again->url(), location->url());
    QCOMPARE(again->parameters, location->parameters);
}

void TestLedger::defaultUrlFollowsTheEnvironment() {
    qputenv("PAIRWICK_LEDGER", "postgresql://db.example/line2");
    qputenv("XDG_DATA_HOME", "/srv/data");
    QCOMPARE(effectiveLedgerUrl(QStringLiteral("sqlite:given")), QStringLiteral("sqlite:given"));
    QCOMPARE(effectiveLedgerUrl({}), QStringLiteral("postgresql://db.example/line2"));
    qunsetenv("PAIRWICK_LEDGER");
    QCOMPARE(effectiveLedgerUrl({}), QStringLiteral("sqlite:/srv/data/pairwick/ledger.sqlite"));
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(effectiveLedgerUrl({}),
             QStringLiteral("sqlite:%1/.local/share/pairwick/ledger.sqlite").arg(QDir::homePath()));
}

void TestLedger::sqliteFileIsTheUsersAlone() {
    const QString path = m_folder.filePath(QStringLiteral("private/deeper/ledger.sqlite"));
    const LedgerLocation location = *parseLedgerUrl(QStringLiteral("sqlite:") + path, nullptr);
    try {
        Ledger listing(location, QStringLiteral("list"), Ledger::Opening::ExistingOnly);
        QFAIL("a missing ledger was opened for listing");
    } catch (const LedgerError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("no ledger file")),
                 qPrintable(error.message()));
    }
    QVERIFY(!QFileInfo::exists(m_folder.filePath(QStringLiteral("private"))));
    {
        Ledger ledger(location, QStringLiteral("modes"));
        ledger.joinBatch(QStringLiteral("B1"), {}, 1, nullptr);
    }
    QCOMPARE(mode(m_folder.filePath(QStringLiteral("private"))), 0700);
    QCOMPARE(mode(m_folder.filePath(QStringLiteral("private/deeper"))), 0700);
    QCOMPARE(mode(path), 0600);
}

void TestLedger::refusesANewerSchema_data() {
    backends();
}

void TestLedger::refusesANewerSchema() {
    QFETCH(QString, backend);
    const QString url = freshUrl(backend);
    QString error;
    const LedgerLocation location = *parseLedgerUrl(url, &error);
    { Ledger created(location, QStringLiteral("schema")); }
    execRaw(url, QStringLiteral("UPDATE schema_version SET version = %1").arg(SchemaVersion + 1));
    try {
        Ledger newer(location, QStringLiteral("schema"));
        QFAIL("a newer schema was accepted");
    } catch (const LedgerError &refused) {
        QCOMPARE(refused.message(), QStringLiteral("the ledger at %1 has schema version %2; this "
                                                   "pairwick knows up to %3")
                                        .arg(url)
                                        .arg(SchemaVersion + 1)
                                        .arg(SchemaVersion));
    }
}

void TestLedger::joinsOneBatchFromManyStations_data() {
    backends();
}

void TestLedger::joinsOneBatchFromManyStations() {
    QFETCH(QString, backend);
    const LedgerLocation location = *parseLedgerUrl(freshUrl(backend), nullptr);
    { Ledger prepared(location, QStringLiteral("prepare")); }
    constexpr int Stations = 4;
    std::array<bool, Stations> created{};
    std::array<QJsonObject, Stations> rules{};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int station = 0; station < Stations; ++station) {
        threads.emplace_back(QThread::create([&, station] {
            Ledger ledger(location, QStringLiteral("join"));
            rules[station] =
                ledger.joinBatch(QStringLiteral("B1"), {{QStringLiteral("station"), station}}, 100,
                                 &created[station]);
        }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        QVERIFY(thread->wait(30000));
    QCOMPARE(std::count(created.begin(), created.end(), true), 1);
    const int winner = int(std::find(created.begin(), created.end(), true) - created.begin());
    for (const QJsonObject &joined : rules)
        QCOMPARE(joined.value(QStringLiteral("station")).toInt(), winner);

    Ledger ledger(location, QStringLiteral("check"));
    bool again = true;
    ledger.joinBatch(QStringLiteral("B1"), {}, 5, &again);
    QVERIFY(!again);
    QCOMPARE(ledger.batches().size(), 1);
    QCOMPARE(ledger.batches().constFirst().first, 100);
    QCOMPARE(ledger.batchRules(QStringLiteral("B1"))->value(QStringLiteral("station")).toInt(),
             winner);
    QVERIFY(!ledger.batchRules(QStringLiteral("B2")));
}

void TestLedger::migratesStoredWordsToCodes_data() {
    backends();
}

// Records of an earlier version, written by the Chinese window and by the English command line:
// the same failure in either language becomes the same codes, and words the migration cannot
// place are kept whole as the detail of "other".
void TestLedger::migratesStoredWordsToCodes() {
    QFETCH(QString, backend);
    struct Stored {
        const char *step;
        const char *error;
        const char *codes;  // step|error|detail
    };
    const QList<Stored> table{
        {"写入 pin=1234", "写入 pin=1234: 适配器回复 \"AT+PIN=1234\\r\\nERROR\\r\\n\"",
         "write:pin|error-reply|\"AT+PIN=1234\\r\\nERROR\\r\\n\""},
        {"write pin=1234", "write pin=1234: the adapter answered \"AT+PIN=1234\\r\\nERROR\\r\\n\"",
         "write:pin|error-reply|\"AT+PIN=1234\\r\\nERROR\\r\\n\""},
        {"读取 name", "读取 name: 1000 毫秒内没有回复", "read:name|no-reply|1000"},
        {"read name", "read name: no reply within 1000 ms", "read:name|no-reply|1000"},
        {"读取波特率、校验位、停止位", "读取波特率、校验位、停止位: 回复不完整：\"AT+UART?\"",
         "read:uart|incomplete-reply|\"AT+UART?\""},
        {"read baud, parity, stop", "read baud, parity, stop: incomplete reply \"AT+UART?\"",
         "read:uart|incomplete-reply|\"AT+UART?\""},
        {"校验 name", "校验 name: 写入 \"A\"，读回 \"B\"",
         "verify:name|read-back-differs|\"A\" -> \"B\""},
        {"verify name", "verify name: written \"A\", read back \"B\"",
         "verify:name|read-back-differs|\"A\" -> \"B\""},
        {"写入 bind=1A2B:3C:4D5E6F", "停止前“写入 bind=1A2B:3C:4D5E6F”没有得到回复",
         "write:bind|stopped-awaiting-reply|"},
        {"write bind=1A2B:3C:4D5E6F", "no reply to write bind=1A2B:3C:4D5E6F before the stop",
         "write:bind|stopped-awaiting-reply|"},
        {"读取 pin", "在“读取 pin”之前停止", "read:pin|stopped|"},
        {"read pin", "stopped before read pin", "read:pin|stopped|"},
        {"读取", "读取: 串口设备 /dev/ttyUSB0 已断开或停止响应。 No such device",
         "read|port-gone|No such device"},
        {"read",
         "read: The serial device /dev/ttyUSB0 was disconnected or stopped responding. "
         "No such device",
         "read|port-gone|No such device"},
        {"模块的值", "模块的值: name 超过 20 个字符", "values|values-problem|name 超过 20 个字符"},
        {"values", "values: name is longer than 20",
         "values|values-problem|name is longer than 20"},
        {"read name", "read name: something new", "read:name|other|read name: something new"},
        {"polish", "polish: it shone", "other|other|polish: it shone"},
        {"", "", "||"},
    };
    const QString url = freshUrl(backend);
    QStringList ids;
    {
        Ledger ledger(*parseLedgerUrl(url, nullptr), QStringLiteral("old"));
        ledger.joinBatch(QStringLiteral("B1"), {}, 1, nullptr);
        int calls = 0;
        for (qsizetype row = 0; row < table.size(); ++row) {
            const AttemptStart start =
                startAt(QStringLiteral("0A:00:00:00:00:%1").arg(row, 2, 10, QLatin1Char('0')),
                        QStringLiteral("s1"), QStringLiteral("1"), Morning.addSecs(row));
            ledger.beginAttempt(start, false, 0, valuesNamed(&calls));
            ledger.finishAttempt(endOf(start, AttemptResult::Failed));
            ids.append(start.id);
        }
    }
    for (qsizetype row = 0; row < table.size(); ++row)
        execRaw(url, QStringLiteral("UPDATE attempts SET step = '%1', error = '%2' WHERE id = '%3'")
                         .arg(QString::fromUtf8(table[row].step),
                              QString::fromUtf8(table[row].error), ids[row]));
    undoYieldRollups(url, backend);
    for (const char *statement :
         {"DROP TABLE labels", "ALTER TABLE attempts DROP COLUMN detail",
          "ALTER TABLE attempts DROP COLUMN operator_name",
          "ALTER TABLE batches DROP COLUMN max_attempts",
          "ALTER TABLE batches DROP COLUMN rejected", "UPDATE schema_version SET version = 5"})
        execRaw(url, QLatin1String(statement));
    // A server that kept the version-5 functions, which the stations' role could call: they go,
    // or their names would be ambiguous, and the role may call their successors.
    if (backend == u"postgresql")
        for (const char *old :
             {"DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'pairwick_station')"
              " THEN CREATE ROLE pairwick_station NOLOGIN; END IF; END $$",
              "CREATE FUNCTION pairwick_begin_attempt(TEXT, TEXT, TEXT, TEXT, TEXT, TEXT, TEXT, "
              "TEXT, TEXT, BIGINT, BIGINT) RETURNS void LANGUAGE sql AS ''",
              "CREATE FUNCTION pairwick_finish_attempt(TEXT, TEXT, TEXT, TEXT, TEXT, TEXT, TEXT, "
              "TEXT, TEXT, TEXT) RETURNS void LANGUAGE sql AS ''"})
            execRaw(url, QLatin1String(old));
    Ledger migrated(*parseLedgerUrl(url, nullptr), QStringLiteral("migrated"));
    QHash<QString, QString> codes;
    for (const AttemptRow &attempt : attemptsOf(migrated))
        codes.insert(attempt.id,
                     QStringList{attempt.step, attempt.error, attempt.detail}.join(u'|'));
    for (qsizetype row = 0; row < table.size(); ++row)
        QCOMPARE(codes.value(ids[row]), QString::fromUtf8(table[row].codes));
    if (backend == u"postgresql") {
        {
            QSqlQuery granted(rawDatabase(url));
            QVERIFY(
                granted.exec("SELECT has_function_privilege('pairwick_station', "
                             "'pairwick_finish_attempt(text, text, text, text, text, text, "
                             "text, text, text, text, text)', 'EXECUTE')"));
            QVERIFY(granted.next() && granted.value(0).toBool());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }
    QCOMPARE(disagreementsOf(migrated), QStringList());
}

void TestLedger::rejectsAUnitAtTheBatchsLimit_data() {
    backends();
}

// The second failure of a batch with a limit of two rejects the unit: kept as rejected and
// counted, its next visit recorded as a rejected attempt with its operator, and nothing reserved.
void TestLedger::rejectsAUnitAtTheBatchsLimit() {
    QFETCH(QString, backend);
    Ledger ledger(*parseLedgerUrl(freshUrl(backend), nullptr), QStringLiteral("main"));
    ledger.joinBatch(QStringLiteral("B1"), QJsonObject{{"maxAttempts", 2}}, 1, nullptr);
    int calls = 0;
    const QString address = QStringLiteral("0A:11:22:33:44:01");
    for (int visit = 0; visit < 2; ++visit) {
        AttemptStart start = startAt(address, QStringLiteral("s1"), QStringLiteral("1"),
                                     Morning.addSecs(60 * visit));
        start.operatorName = QStringLiteral("Ana");
        QCOMPARE(ledger.beginAttempt(start, false, 0, valuesNamed(&calls)).outcome,
                 Reservation::Outcome::Reserved);
        AttemptEnd end = endOf(start, AttemptResult::Failed);
        end.step = QStringLiteral("write:pin");
        end.error = QStringLiteral("error-reply");
        end.detail = QStringLiteral("\"ERROR\"");
        ledger.finishAttempt(end);
        QCOMPARE(unitsOf(ledger).constFirst().state, visit == 0 ? "failed" : "rejected");
    }
    AttemptStart again =
        startAt(address, QStringLiteral("s2"), QStringLiteral("1"), Morning.addSecs(180));
    again.operatorName = QStringLiteral("Bo");
    const Reservation rejected = ledger.beginAttempt(again, true, 0, valuesNamed(&calls));
    QCOMPARE(rejected.outcome, Reservation::Outcome::Rejected);
    QCOMPARE(rejected.unit.seq, 1);
    QCOMPARE(rejected.attempts, 3);
    const BatchTotals totals = ledger.totals(QStringLiteral("B1"));
    QCOMPARE(QList<qint64>({totals.units, totals.failed, totals.rejected}),
             QList<qint64>({1, 0, 1}));
    Selection ofRejected;
    ofRejected.state = QStringLiteral("rejected");
    QCOMPARE(unitsOf(ledger, ofRejected).size(), 1);
    QStringList attempts;
    for (const AttemptRow &attempt : attemptsOf(ledger))
        attempts << QStringList{attempt.result, attempt.operatorName, attempt.step, attempt.error,
                                attempt.detail}
                        .join(u'|');
    QCOMPARE(attempts,
             QStringList({"failed|Ana|write:pin|error-reply|\"ERROR\"",
                          "failed|Ana|write:pin|error-reply|\"ERROR\"", "rejected|Bo|||"}));
    QCOMPARE(disagreementsOf(ledger), QStringList());
}

void TestLedger::reservesAttemptsAndCounts_data() {
    backends();
}

// One batch through a station's life: numbers, returns, passes, busy slots, stale attempts,
// replays and the reports on it all.
void TestLedger::reservesAttemptsAndCounts() {
    QFETCH(QString, backend);
    const QString url = freshUrl(backend);
    Ledger ledger(*parseLedgerUrl(url, nullptr), QStringLiteral("main"));
    int calls = 0;
    const auto values = valuesNamed(&calls);
    const QString a = QStringLiteral("0A:11:22:33:44:01");
    const QString b = QStringLiteral("0A:11:22:33:44:02");
    const QString c = QStringLiteral("0A:11:22:33:44:03");

    const AttemptStart unknownBatch = [&] {
        AttemptStart start = startAt(a, QStringLiteral("s1"), QStringLiteral("1"), Morning);
        start.batch = QStringLiteral("B9");
        return start;
    }();
    QVERIFY_THROWS_EXCEPTION(LedgerError, ledger.beginAttempt(unknownBatch, false, 0, values));
    ledger.joinBatch(QStringLiteral("B1"), {}, 100, nullptr);

    const AttemptStart a1 = startAt(a, QStringLiteral("s1"), QStringLiteral("1"), Morning);
    const Reservation ra = ledger.beginAttempt(a1, false, 0, values);
    QCOMPARE(ra.outcome, Reservation::Outcome::Reserved);
    QCOMPARE(ra.unit.seq, 100);
    QCOMPARE(ra.unit.values.value(Key::Name), QStringLiteral("Unit-100"));
    const AttemptStart b1 =
        startAt(b, QStringLiteral("s1"), QStringLiteral("2"), Morning.addSecs(1));
    QCOMPARE(ledger.beginAttempt(b1, false, 0, values).unit.seq, 101);
    // With A and B in progress a count of two is spoken for: C waits, and takes no number.
    QCOMPARE(ledger
                 .beginAttempt(startAt(c, QStringLiteral("s2"), QStringLiteral("1"), Morning),
                               false, 2, values)
                 .outcome,
             Reservation::Outcome::Full);
    const AttemptStart c1 =
        startAt(c, QStringLiteral("s2"), QStringLiteral("1"), Morning.addSecs(2));
    const Reservation rc = ledger.beginAttempt(
        c1, false, 0, [](qint64) -> std::variant<settings::AdapterSettings, QString> {
            return QStringLiteral("pin too long");
        });
    QCOMPARE(rc.unit.seq, 102);
    QCOMPARE(rc.unit.valuesProblem, QStringLiteral("pin too long"));
    ledger.finishAttempt(endOf(c1, AttemptResult::Failed));

    // A is open at s1/1: every other station or slot is told so, and nothing is recorded.
    for (const auto &[station, slot] : {std::pair{"s2", "1"}, std::pair{"s1", "3"}}) {
        const Reservation busy = ledger.beginAttempt(
            startAt(a, QLatin1String(station), QLatin1String(slot), Morning.addSecs(60)), false, 0,
            values);
        QCOMPARE(busy.outcome, Reservation::Outcome::Busy);
        QCOMPARE(busy.busyWith, QStringLiteral("s1 1"));
    }
    ledger.finishAttempt(endOf(a1, AttemptResult::Passed));
    AttemptEnd replayed = endOf(a1, AttemptResult::Failed, 9000);
    replayed.sent = {Key::Pin};
    ledger.finishAttempt(replayed);
    ledger.recordOnPass(a1.id, 3);
    ledger.recordOnPass(a1.id, 0);

    // A returns: its first values, no new number, and a visit recorded as "already".
    const AttemptStart a2 =
        startAt(a, QStringLiteral("s2"), QStringLiteral("1"), Morning.addSecs(120));
    const Reservation already = ledger.beginAttempt(a2, false, 0, values);
    QCOMPARE(already.outcome, Reservation::Outcome::AlreadyPassed);
    QCOMPARE(already.unit.seq, 100);
    QCOMPARE(already.unit.values.value(Key::Pin), QStringLiteral("1100"));
    QVERIFY(already.passed);
    QCOMPARE(already.passed->name, QStringLiteral("Unit-100"));
    QCOMPARE(already.passed->station, QStringLiteral("s1"));
    QCOMPARE(already.passed->at, Morning.addSecs(5));
    QCOMPARE(ledger.beginAttempt(a2, false, 1, values).outcome, Reservation::Outcome::CountReached);
    const AttemptStart a3 =
        startAt(a, QStringLiteral("s2"), QStringLiteral("1"), Morning.addSecs(130));
    QCOMPARE(ledger.beginAttempt(a3, true, 0, values).outcome, Reservation::Outcome::Reserved);
    AttemptEnd partWritten = endOf(a3, AttemptResult::Failed);
    partWritten.written = {Key::Name};
    partWritten.sent = {Key::Pin};
    ledger.finishAttempt(partWritten);
    QCOMPARE(calls, 2);

    // B was left open by s1, which died before B's values reached the ledger; eleven minutes
    // on it is stale, and s2 takes it over and gives it its values.
    execRaw(url, QStringLiteral("UPDATE units SET unit_values = '', name = '' WHERE seq = 101"));
    const AttemptStart b2 =
        startAt(b, QStringLiteral("s2"), QStringLiteral("2"), Morning.addSecs(11 * 60));
    const Reservation rb = ledger.beginAttempt(b2, false, 0, values);
    QCOMPARE(rb.outcome, Reservation::Outcome::Reserved);
    QCOMPARE(rb.unit.values.value(Key::Pin), QStringLiteral("1101"));
    QCOMPARE(calls, 3);
    QCOMPARE(ledger.markInterrupted(QStringLiteral("s2")), 1);
    QCOMPARE(ledger.markInterrupted(QStringLiteral("s2")), 0);

    const BatchTotals totals = ledger.totals(QStringLiteral("B1"));
    QCOMPARE(QList<qint64>({totals.units, totals.passed, totals.failed, totals.interrupted}),
             QList<qint64>({3, 1, 1, 1}));
    const QList<UnitRow> units = unitsOf(ledger);
    QCOMPARE(units.size(), 3);
    QStringList states;
    for (const UnitRow &unit : units)
        states << QStringLiteral("%1 %2 %3 %4/%5 %6")
                      .arg(unit.seq)
                      .arg(unit.name, unit.state, unit.station, unit.slot)
                      .arg(unit.attempts);
    QCOMPARE(states, QStringList({"100 Unit-100 passed s2/1 3", "101 Unit-101 interrupted s2/2 2",
                                  "102  failed s2/1 1"}));
    QCOMPARE(units.constFirst().version, QStringLiteral("v2.1"));
    QCOMPARE(units.constFirst().first, Morning);

    const QList<AttemptRow> attempts = attemptsOf(ledger, inBatch(QStringLiteral("B1")));
    QCOMPARE(attempts.size(), 6);
    const AttemptRow &passed = attempts.constFirst();
    QCOMPARE(passed.id, a1.id);
    QCOMPARE(passed.result, QStringLiteral("passed"));
    QCOMPARE(passed.ended, Morning.addSecs(5));
    QCOMPARE(passed.onPassStatus, std::optional<int>(3));
    QCOMPARE(passed.written, QList<Key>({Key::Name, Key::Pin}));
    QCOMPARE(passed.sent, QList<Key>());
    const auto partly = std::find_if(attempts.cbegin(), attempts.cend(),
                                     [&](const AttemptRow &row) { return row.id == a3.id; });
    QVERIFY(partly != attempts.cend());
    QCOMPARE(partly->written, QList<Key>({Key::Name}));
    QCOMPARE(partly->sent, QList<Key>({Key::Pin}));
    QCOMPARE(passed.found.value(Key::Address), a);
    QCOMPARE(attempts[1].result, QStringLiteral("interrupted"));
    QCOMPARE(attempts[1].ended, b2.started);

    const QList<BatchSummary> batches = ledger.batches();
    QCOMPARE(batches.size(), 1);
    QCOMPARE(batches.constFirst().next, 103);
    QCOMPARE(batches.constFirst().stations, QStringList({"s1", "s2"}));
    QCOMPARE(batches.constFirst().firstActivity, Morning);

    // Only what was active in the last stretch: A came back, B was taken over and cut short.
    const Selection lately = inBatch(QStringLiteral("B1"), Morning.addSecs(100));
    QList<qint64> recent;
    for (const UnitRow &unit : unitsOf(ledger, lately))
        recent.append(unit.seq);
    QCOMPARE(recent, QList<qint64>({100, 101}));
    QCOMPARE(attemptsOf(ledger, lately).size(), 4);
    QCOMPARE(unitsOf(ledger, inBatch(QStringLiteral("B2"))).size(), 0);
    QCOMPARE(disagreementsOf(ledger), QStringList());
    // A in its cohort at s1/1 passed at once and failed when written again; C failed; B was
    // never decided. The replayed end changed nothing.
    QCOMPARE(yieldOf(ledger),
             QStringList({"s1/1 1/1/1/1/0 5", "s2/1 1/0/0/0/0 -", "total 2/1/1/1/0 5", "| 2 1"}));

    // The same records as a version-1 ledger held them, which recorded nothing as sent: opening
    // it works the kept values out.
    execRaw(url, QStringLiteral("UPDATE attempts SET sent = '[]'"));
    const QStringList before = reportsOf(ledger);
    undoYieldRollups(url, backend);
    for (const char *statement : {"DROP TABLE labels",
                                  "ALTER TABLE attempts DROP COLUMN detail",
                                  "ALTER TABLE attempts DROP COLUMN operator_name",
                                  "ALTER TABLE batches DROP COLUMN max_attempts",
                                  "ALTER TABLE batches DROP COLUMN rejected",
                                  "DROP INDEX units_by_name_key",
                                  "DROP INDEX units_by_address_key",
                                  "DROP INDEX units_by_station",
                                  "DROP INDEX units_by_slot",
                                  "DROP INDEX units_by_attempts",
                                  "ALTER TABLE attempts DROP COLUMN sent",
                                  "DROP INDEX units_by_latest",
                                  "DROP INDEX units_by_name",
                                  "DROP INDEX units_by_state",
                                  "DROP INDEX attempts_open",
                                  "DROP INDEX attempts_in_order",
                                  "DROP TABLE batch_stations",
                                  "ALTER TABLE units DROP COLUMN name",
                                  "ALTER TABLE units DROP COLUMN state",
                                  "ALTER TABLE units DROP COLUMN latest_attempt",
                                  "ALTER TABLE units DROP COLUMN station",
                                  "ALTER TABLE units DROP COLUMN slot",
                                  "ALTER TABLE units DROP COLUMN attempts",
                                  "ALTER TABLE units DROP COLUMN version",
                                  "ALTER TABLE units DROP COLUMN latest",
                                  "ALTER TABLE batches DROP COLUMN units",
                                  "ALTER TABLE batches DROP COLUMN passed",
                                  "ALTER TABLE batches DROP COLUMN failed",
                                  "ALTER TABLE batches DROP COLUMN interrupted",
                                  "ALTER TABLE batches DROP COLUMN first_activity",
                                  "ALTER TABLE batches DROP COLUMN last_activity",
                                  "UPDATE schema_version SET version = 1"})
        execRaw(url, QLatin1String(statement));
    if (backend == u"postgresql")
        execRaw(url, QStringLiteral("ALTER TABLE attempts DROP COLUMN login"));
    // A stop once the units were gone through rolls all of it back.
    const auto stopAfterARange = [](const MigrationProgress &progress) {
        if (progress.stage == MigrationProgress::Stage::Working && progress.done > 0)
            throw LedgerError(QStringLiteral("stopped"));
    };
    QVERIFY_THROWS_EXCEPTION(LedgerError,
                             Ledger(*parseLedgerUrl(url, nullptr), QStringLiteral("stop"),
                                    Ledger::Opening::ExistingOnly, stopAfterARange));
    {
        QSqlQuery old(rawDatabase(url));
        QVERIFY(old.exec(QStringLiteral("SELECT version FROM schema_version")) && old.next());
        QCOMPARE(old.value(0).toInt(), 1);
        QVERIFY(!old.exec(QStringLiteral("SELECT state FROM units")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    QList<MigrationProgress> told;
    Ledger migrated(*parseLedgerUrl(url, nullptr), QStringLiteral("migrated"),
                    Ledger::Opening::ExistingOnly,
                    [&told](const MigrationProgress &progress) { told.append(progress); });
    QVERIFY(told.size() >= 3);
    QCOMPARE(told.constFirst().stage, MigrationProgress::Stage::Started);
    QCOMPARE(told.constFirst().from, 1);
    QCOMPARE(told.constFirst().to, SchemaVersion);
    QCOMPARE(told.constLast().stage, MigrationProgress::Stage::Done);
    const qint64 total = told.constLast().total;
    QVERIFY(total > 0 && total % 3 == 0);  // the three units, once a pass
    for (qsizetype index = 2; index < told.size() - 1; ++index)
        QVERIFY(told[index].done > told[index - 1].done && told[index].done <= total);
    QCOMPARE(told[told.size() - 2].done, total);
    QCOMPARE(reportsOf(migrated), before);
    if (backend == u"postgresql") {
        // An opener that meets another's migration lock says that it waits, and may give up.
        bool waited = false;
        {
            QSqlDatabase holder = rawDatabase(url);
            QVERIFY(holder.transaction());
            QVERIFY(QSqlQuery(holder).exec(QStringLiteral("SELECT pg_advisory_xact_lock(7365)")));
            QVERIFY_THROWS_EXCEPTION(
                LedgerError,
                Ledger(*parseLedgerUrl(url, nullptr), QStringLiteral("waits"),
                       Ledger::Opening::ExistingOnly, [&waited](const MigrationProgress &progress) {
                           waited = progress.stage == MigrationProgress::Stage::Waiting;
                           if (waited)
                               throw LedgerError(QStringLiteral("gave up"));
                       }));
            holder.rollback();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        QVERIFY(waited);
    }
    QCOMPARE(disagreementsOf(migrated), QStringList());

    // What check finds when the kept values and the records part.
    execRaw(url, QStringLiteral("UPDATE units SET state = 'failed' WHERE seq = 100"));
    execRaw(url, QStringLiteral("UPDATE batches SET failed = failed + 1"));
    execRaw(url, QStringLiteral("UPDATE units SET attempts = 9 WHERE seq = 102"));
    execRaw(url, QStringLiteral("UPDATE yield_cohorts SET passed = 0"));
    QCOMPARE(disagreementsOf(migrated),
             QStringList({"batch B1: unit 100 is kept as failed, its attempts say passed",
                          "batch B1: unit 102 is kept with 9 attempts, 1 recorded",
                          "batch B1 keeps 3 units, 1 passed, 2 failed, 1 interrupted; its "
                          "records hold 3 units, 1 passed, 1 failed, 1 interrupted",
                          "batch B1: the yield kept for the hour 2026-12-08T10 (UTC) "
                          "disagrees with its attempts"}));
    QVERIFY(yieldOf(migrated).contains(QStringLiteral("may be stale")));
}

void TestLedger::threadsNeverShareANumber_data() {
    backends();
}

void TestLedger::threadsNeverShareANumber() {
    QFETCH(QString, backend);
    const LedgerLocation location = *parseLedgerUrl(freshUrl(backend), nullptr);
    Ledger ledger(location, QStringLiteral("main"));
    ledger.joinBatch(QStringLiteral("B1"), {}, 1, nullptr);
    constexpr int Threads = 4;
    constexpr int PerThread = 12;
    std::array<QList<qint64>, Threads> numbers;
    std::array<QString, Threads> failures;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int index = 0; index < Threads; ++index) {
        threads.emplace_back(QThread::create([&, index] {
            try {
                Ledger own(location, QStringLiteral("worker"));
                int calls = 0;
                for (int unit = 0; unit < PerThread; ++unit) {
                    const AttemptStart start =
                        startAt(QStringLiteral("02:00:00:00:%1:%2")
                                    .arg(index)
                                    .arg(unit, 2, 10, QChar(u'0')),
                                QStringLiteral("s%1").arg(index), QStringLiteral("1"), Morning);
                    numbers[index].append(
                        own.beginAttempt(start, false, 0, valuesNamed(&calls)).unit.seq);
                }
            } catch (const LedgerError &error) {
                failures[index] = error.message();
            }
        }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        QVERIFY(thread->wait(60000));
    QSet<qint64> distinct;
    for (int index = 0; index < Threads; ++index) {
        QVERIFY2(failures[index].isEmpty(), qPrintable(failures[index]));
        for (qint64 number : numbers[index])
            distinct.insert(number);
    }
    QCOMPARE(distinct.size(), Threads * PerThread);
    QCOMPARE(*std::max_element(distinct.begin(), distinct.end()), Threads * PerThread);
    QCOMPARE(attemptsOf(ledger, inBatch(QStringLiteral("B1"))).size(), Threads * PerThread);
    QCOMPARE(ledger.totals(QStringLiteral("B1")).units, Threads * PerThread);
    QCOMPARE(disagreementsOf(ledger), QStringList());
}

void TestLedger::reopensAfterAnOutage() {
    const QString url = freshUrl(QStringLiteral("postgresql"));
    {
        // What fails after a statement's first row (a commit, a connection) fails the statement.
        SqlStatement query(rawDatabase(url),
                           QStringLiteral("SELECT 1 / x FROM (VALUES (1), (0)) AS v (x)"));
        QVERIFY(query.exec().next());
        QVERIFY_THROWS_EXCEPTION(LedgerError, query.finish());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    Ledger ledger(*parseLedgerUrl(url, nullptr), QStringLiteral("outage"));
    ledger.joinBatch(QStringLiteral("B1"), {}, 1, nullptr);
    QVERIFY2(m_postgres->stop(), qPrintable(m_postgres->problem()));
    int calls = 0;
    const AttemptStart start = startAt(QStringLiteral("1A:00:00:00:00:01"), QStringLiteral("s1"),
                                       QStringLiteral("1"), Morning);
    try {
        ledger.beginAttempt(start, false, 0, valuesNamed(&calls));
        QFAIL("the ledger recorded with its server stopped");
    } catch (const LedgerError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("beginning an attempt")),
                 qPrintable(error.message()));
    }
    QVERIFY_THROWS_EXCEPTION(LedgerError, ledger.totals(QStringLiteral("B1")));
    QVERIFY2(m_postgres->start(), qPrintable(m_postgres->problem()));
    QCOMPARE(ledger.beginAttempt(start, false, 0, valuesNamed(&calls)).unit.seq, 1);
    QCOMPARE(ledger.totals(QStringLiteral("B1")).units, 1);

    // The server goes away between a unit's number and its values: the error names the attempt
    // left open, and its end frees the unit for another station, which gives it its values.
    const QString address = QStringLiteral("1A:00:00:00:00:02");
    const AttemptStart cut = startAt(address, QStringLiteral("s1"), QStringLiteral("1"), Morning);
    try {
        ledger.beginAttempt(cut, false, 0, [&](qint64 seq) {
            m_postgres->stop();
            return valuesNamed(&calls)(seq);
        });
        QFAIL("values were stored with the server stopped");
    } catch (const AttemptLeftOpen &open) {
        QCOMPARE(open.attemptId(), cut.id);
    }
    QVERIFY2(m_postgres->start(), qPrintable(m_postgres->problem()));
    ledger.finishAttempt(endOf(cut, AttemptResult::Interrupted));
    const Reservation taken = ledger.beginAttempt(
        startAt(address, QStringLiteral("s2"), QStringLiteral("1"), Morning.addSecs(9)), false, 0,
        valuesNamed(&calls));
    QCOMPARE(taken.outcome, Reservation::Outcome::Reserved);
    QCOMPARE(taken.unit.values.value(Key::Name), QStringLiteral("Unit-2"));
}

void TestLedger::neutralisesCsvCells_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell");
    QTest::newRow("plain") << "Unit-7"
                           << "Unit-7";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    QTest::newRow("quote") << "say \"hi\""
                           << "\"say \"\"hi\"\"\"";
    QTest::newRow("line break") << "two\nlines"
                                << "\"two\nlines\"";
    QTest::newRow("formula") << "=1+2"
                             << "'=1+2";
    QTest::newRow("plus") << "+49"
                          << "'+49";
    QTest::newRow("minus") << "-1"
                           << "'-1";
    QTest::newRow("at") << "@SUM(A1)"
                        << "'@SUM(A1)";
    QTest::newRow("tab") << "\tx"
                         << "'\tx";
    QTest::newRow("carriage return") << "\rx"
                                     << "\"'\rx\"";
    QTest::newRow("formula with comma") << "=A1,B1"
                                        << "\"'=A1,B1\"";
    QTest::newRow("sign inside") << "a=b"
                                 << "a=b";
}

void TestLedger::neutralisesCsvCells() {
    QFETCH(QString, text);
    QFETCH(QString, cell);
    QCOMPARE(csvCell(text), cell);
    QCOMPARE(csvLine({QStringLiteral("h"), text}), QStringLiteral("h,") + cell + "\r\n");
}

// The built program against a prepared file: CSV a spreadsheet can open safely, JSON, and 4 for
// a ledger that is not there, which listing must not create.
void TestLedger::cliListsALedger() {
    const QString path = m_folder.filePath(QStringLiteral("listed.sqlite"));
    const QString url = QStringLiteral("sqlite:") + path;
    {
        Ledger ledger(*parseLedgerUrl(url, nullptr), QStringLiteral("prepare"));
        ledger.joinBatch(QStringLiteral("B1"), {}, 7, nullptr);
        const AttemptStart start = startAt(QStringLiteral("0A:00:00:00:00:07"),
                                           QStringLiteral("s1"), QStringLiteral("2"), Morning);
        ledger.beginAttempt(start, false, 0,
                            [](qint64) -> std::variant<settings::AdapterSettings, QString> {
                                settings::AdapterSettings values;
                                values.set(Key::Name, QStringLiteral("=HYPERLINK(\"x\",1)"));
                                values.set(Key::Pin, QStringLiteral("0042"));
                                return values;
                            });
        ledger.finishAttempt(endOf(start, AttemptResult::Passed));
    }
    const auto run = [](const QStringList &arguments) {
        QProcess cli;
        cli.start(QStringLiteral(PAIRWICK_CLI_PATH), arguments);
        cli.waitForFinished(30000);
        return std::tuple{cli.exitCode(), cli.readAllStandardOutput(), cli.readAllStandardError()};
    };
    const auto [csvStatus, csv, csvErrors] = run({"ledger", "units", "--csv", "--ledger", url});
    QCOMPARE(csvStatus, 0);
    const QList<QByteArray> lines = csv.split('\n');
    QCOMPARE(
        lines.value(0),
        "batch,seq,name,pin,address,state,station,slot,attempts,version,first,latest,labels\r");
    QCOMPARE(lines.value(1),
             "B1,7,\"'=HYPERLINK(\"\"x\"\",1)\",0042,0A:00:00:00:00:07,passed,s1,2,"
             "1,v2.1,2026-12-08T10:15:03.215Z,2026-12-08T10:15:08.215Z,0\r");
    QCOMPARE(lines.size(), 3);

    // A stored name reaches a terminal inert; a listing that cannot be written says so.
    execRaw(url, QStringLiteral("UPDATE units SET station = 's1\x1b[2J'"));
    const auto [tableStatus, table, tableErrors] = run({"ledger", "units", "--ledger", url});
    QCOMPARE(tableStatus, 0);
    QVERIFY2(table.contains("s1\\x1b[2J") && !table.contains('\x1b'), table.constData());
    QProcess full;
    full.setStandardOutputFile(QStringLiteral("/dev/full"));
    full.start(QStringLiteral(PAIRWICK_CLI_PATH), {"ledger", "units", "--ledger", url});
    QVERIFY(full.waitForFinished(30000));
    QCOMPARE(full.exitCode(), 1);
    QVERIFY(full.readAllStandardError().contains("the listing could not all be written"));

    const auto [jsonStatus, json, jsonErrors] =
        run({"ledger", "batches", "--json", "--ledger", url});
    QCOMPARE(jsonStatus, 0);
    const QJsonObject batch =
        QJsonDocument::fromJson(json).object().value("batches").toArray().first().toObject();
    QCOMPARE(batch.value("batch").toString(), QStringLiteral("B1"));
    QCOMPARE(batch.value("next").toInt(), 8);
    QCOMPARE(batch.value("passed").toInt(), 1);
    QCOMPARE(batch.value("stations").toArray(), QJsonArray({"s1"}));

    const QString missing = m_folder.filePath(QStringLiteral("missing/ledger.sqlite"));
    const auto [missingStatus, nothing, reason] =
        run({"ledger", "units", "--ledger", QStringLiteral("sqlite:") + missing});
    QCOMPARE(missingStatus, 4);
    QVERIFY2(reason.contains("no ledger file"), reason.constData());
    QVERIFY(!QFileInfo::exists(missing));
    QCOMPARE(std::get<0>(run({"ledger", "units", "--csv", "--json"})), 2);
}

// A year's batch in small, filled through SQL as the station would have left it: one unit in a
// thousand failed, one in twenty passed after a failed attempt. The counts, the count check, the
// recount and the listing's ends come out right, and the listing holds no more of the batch in
// memory than a short one would.
void TestLedger::cliAnswersALargeLedger() {
    constexpr int Units = 40000;
    constexpr int Failed = Units / 1000;
    const QString url = freshUrl(QStringLiteral("sqlite"));
    Ledger ledger(*parseLedgerUrl(url, nullptr), QStringLiteral("large"));
    ledger.joinBatch(QStringLiteral("big"), {}, 1, nullptr);
    execRaw(url,
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                " INSERT INTO units (batch, seq, address, unit_values, values_problem, created,"
                " name, state, latest_attempt, station, slot, attempts, version, latest)"
                " SELECT 'big', i, printf('0B:00:00:%02X:%02X:%02X', i / 65536, i / 256 % 256,"
                " i % 256), json_object('name', 'Big-' || i, 'pin', printf('%04d', i % 10000)),"
                " '', strftime('%Y-%m-%dT%H:%M:%fZ', '2026-01-01', '+' || (i * 10) || ' seconds'),"
                " 'Big-' || i, CASE WHEN i % 1000 = 7 THEN 'failed' ELSE 'passed' END, 'p' || i,"
                " 's1', '1', CASE WHEN i % 20 = 0 THEN 2 ELSE 1 END, 'v1',"
                " strftime('%Y-%m-%dT%H:%M:%fZ', '2026-01-01', '+' || (i * 10 + 5) || ' seconds')"
                " FROM n")
                .arg(Units));
    execRaw(url, QStringLiteral(
                     "INSERT INTO attempts (id, batch, seq, address, station, slot, device,"
                     " started, ended, result, found, version)"
                     " SELECT 'p' || seq, batch, seq, address, 's1', '1', '/dev/ttyUSB0',"
                     " strftime('%Y-%m-%dT%H:%M:%fZ', created, '+2 seconds'), latest, state, '{}',"
                     " 'v1' FROM units"
                     " UNION ALL SELECT 'f' || seq, batch, seq, address, 's1', '1', '/dev/ttyUSB0',"
                     " created, strftime('%Y-%m-%dT%H:%M:%fZ', created, '+1 seconds'), 'failed',"
                     " '{}', 'v1' FROM units WHERE seq % 20 = 0"));
    execRaw(url,
            QStringLiteral("UPDATE batches SET next_seq = %1 + 1, units = %1, passed = %1 - %2,"
                           " failed = %2, first_activity = (SELECT MIN(started) FROM attempts),"
                           " last_activity = (SELECT MAX(ended) FROM attempts)")
                .arg(Units)
                .arg(Failed));
    execRaw(url, QStringLiteral("INSERT INTO batch_stations VALUES ('big', 's1')"));
    for (const YieldRecount &recount : yieldRecounts())
        execRaw(url, QStringLiteral("INSERT INTO %1 (%2) SELECT * FROM (%3) recounted")
                         .arg(recount.table, recount.columns, dialectOf(recount.recountSql, true)));

    // The station's count check: the batch is full at its passed units, and takes one more.
    int calls = 0;
    const qint64 passed = Units - Failed;
    AttemptStart next = startAt(QStringLiteral("0C:00:00:00:00:01"), QStringLiteral("s2"),
                                QStringLiteral("1"), Morning);
    next.batch = QStringLiteral("big");
    QCOMPARE(ledger.beginAttempt(next, false, passed, valuesNamed(&calls)).outcome,
             Reservation::Outcome::CountReached);
    const Reservation reserved = ledger.beginAttempt(next, false, passed + 1, valuesNamed(&calls));
    QCOMPARE(reserved.outcome, Reservation::Outcome::Reserved);
    QCOMPARE(reserved.unit.seq, Units + 1);
    ledger.finishAttempt(endOf(next, AttemptResult::Passed));
    ledger.finishAttempt(endOf(next, AttemptResult::Passed));
    const BatchTotals totals = ledger.totals(QStringLiteral("big"));
    QCOMPARE(QList<qint64>({totals.units, totals.passed, totals.failed, totals.interrupted}),
             QList<qint64>({Units + 1, passed + 1, Failed, 0}));

    const auto run = [](const QStringList &arguments) {
        QProcess cli;
        cli.start(QStringLiteral(PAIRWICK_CLI_PATH), arguments);
        cli.waitForFinished(60000);
        return std::pair{cli.exitCode(), cli.readAllStandardOutput()};
    };
    const auto [batchesStatus, batches] = run({"ledger", "batches", "--json", "--ledger", url});
    QCOMPARE(batchesStatus, 0);
    const QJsonObject batch =
        QJsonDocument::fromJson(batches).object().value("batches").toArray().first().toObject();
    QCOMPARE(batch.value("units").toInteger(), Units + 1);
    QCOMPARE(batch.value("failed").toInteger(), Failed);
    QCOMPARE(batch.value("stations").toArray(), QJsonArray({"s1", "s2"}));
    QCOMPARE(run({"ledger", "check", "--ledger", url}),
             std::pair(0, QByteArray("the ledger agrees with its records\n")));

    // Its peak memory is read while it still runs: the rest of its output waits in a full pipe.
    QProcess listing;
    listing.start(QStringLiteral(PAIRWICK_CLI_PATH),
                  {"ledger", "units", "--csv", "--batch", "big", "--ledger", url});
    QByteArray csv;
    const QByteArray nearTheEnd = QStringLiteral("\nbig,%1,").arg(Units - 3000).toUtf8();
    while (!csv.contains(nearTheEnd) && listing.waitForReadyRead(60000))
        csv += listing.readAllStandardOutput();
    QFile status(QStringLiteral("/proc/%1/status").arg(listing.processId()));
    QVERIFY(status.open(QIODevice::ReadOnly));
    const QRegularExpression peak(QStringLiteral("VmHWM:\\s+(\\d+) kB"));
    [[maybe_unused]] const qint64 peakKiB =
        peak.match(QString::fromLatin1(status.readAll())).captured(1).toLong();
    QVERIFY(listing.waitForFinished(60000));
    csv += listing.readAllStandardOutput();
    QCOMPARE(listing.exitCode(), 0);
    // AddressSanitizer keeps freed memory in its quarantine (256 MiB by default), so there the
    // peak tells nothing of what the listing holds; the normal build measures it.
#ifndef __SANITIZE_ADDRESS__
    QVERIFY2(peakKiB > 0 && peakKiB < 50 * 1024, qPrintable(QString::number(peakKiB)));
#endif
    const QList<QByteArray> lines = csv.trimmed().split('\n');
    QCOMPARE(lines.size(), Units + 2);
    QCOMPARE(lines[1],
             "big,1,Big-1,0001,0B:00:00:00:00:01,passed,s1,1,1,v1,"
             "2026-01-01T00:00:10.000Z,2026-01-01T00:00:15.000Z,0\r");
    QCOMPARE(lines[7],
             "big,7,Big-7,0007,0B:00:00:00:00:07,failed,s1,1,1,v1,"
             "2026-01-01T00:01:10.000Z,2026-01-01T00:01:15.000Z,0\r");
    QCOMPARE(lines.last(),
             "big,40001,Unit-40001,41001,0C:00:00:00:00:01,passed,s2,1,1,v2.1,"
             "2026-12-08T10:15:03.215Z,2026-12-08T10:15:08.215Z,0");

    // Only the units active since the last of the filled ones ended: one object a line.
    const auto [recentStatus, recent] =
        run({"ledger", "units", "--json", "--since", "2026-01-05T15:06:36Z", "--ledger", url});
    QCOMPARE(recentStatus, 0);
    const QList<QByteArray> objects = recent.trimmed().split('\n');
    QCOMPARE(objects.size(), 2);
    QCOMPARE(QJsonDocument::fromJson(objects[0]).object().value("seq").toInteger(), Units);
    QCOMPARE(QJsonDocument::fromJson(objects[1]).object().value("name").toString(),
             QStringLiteral("Unit-40001"));

    // The window's table: a page of the units in a state, a search, an order of its own.
    const auto seqs = [&](const std::function<void(Selection &)> &narrow) {
        Selection selection = inBatch(QStringLiteral("big"));
        selection.limit = 4;
        narrow(selection);
        QList<qint64> found;
        for (const UnitRow &unit : unitsOf(ledger, selection))
            found.append(unit.seq);
        return found;
    };
    QCOMPARE(seqs([](Selection &) {}), QList<qint64>({1, 2, 3, 4}));
    QCOMPARE(seqs([](Selection &s) { s.offset = 39999; }), QList<qint64>({40000, 40001}));
    QCOMPARE(seqs([](Selection &s) { s.descending = true; }),
             QList<qint64>({40001, 40000, 39999, 39998}));
    QCOMPARE(seqs([](Selection &s) { s.state = "failed"; }), QList<qint64>({7, 1007, 2007, 3007}));
    QCOMPARE(seqs([](Selection &s) { s.search = "BIG-3999"; }),
             QList<qint64>({3999, 39990, 39991, 39992}));
    QCOMPARE(seqs([](Selection &s) { s.search = "0b-00-00-00-01-0a"; }), QList<qint64>({266}));
    QCOMPARE(seqs([](Selection &s) { s.search = "40001"; }), QList<qint64>({40001}));
    QCOMPARE(seqs([](Selection &s) { s.search = "_%"; }), QList<qint64>());
    // By the beginning only: an address without its separators, never the middle of a name.
    QCOMPARE(seqs([](Selection &s) { s.search = "0b00000001"; }),
             QList<qint64>({256, 257, 258, 259}));
    QCOMPARE(seqs([](Selection &s) { s.search = "ig-3999"; }), QList<qint64>());
    // More matches than are looked up one by one: the listing's own order, skipping the rest.
    QCOMPARE(seqs([](Selection &s) {
                 s.search = "big";
                 s.descending = true;
             }),
             QList<qint64>({40000, 39999, 39998, 39997}));
    QCOMPARE(seqs([](Selection &s) {
                 s.order = UnitOrder::Name;
                 s.descending = true;
                 s.limit = 1;
             }),
             QList<qint64>({40001}));
    QCOMPARE(seqs([](Selection &s) {
                 s.order = UnitOrder::Attempts;
                 s.descending = true;
                 s.state = "passed";
                 s.limit = 2;
             }),
             QList<qint64>({40000, 39980}));
}

QTEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"
