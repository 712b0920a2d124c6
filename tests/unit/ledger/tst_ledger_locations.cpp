// SPDX-License-Identifier: GPL-3.0-or-later
// Where a ledger is: its URL, the default the environment gives, and a file only its user reads.
#include <sys/stat.h>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "tst_ledger.h"

using namespace pairwick;
using namespace pairwick::ledger;

namespace {

int mode(const QString &path) {
    struct stat facts {};
    return ::stat(QFile::encodeName(path).constData(), &facts) == 0 ? int(facts.st_mode & 0777)
                                                                    : -1;
}

}  // namespace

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
