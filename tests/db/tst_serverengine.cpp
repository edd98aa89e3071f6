#include "support/serverdatabase.h"
#include "support/tempdatabase.h"

#include "db/connection.h"
#include "db/newdatabase.h"
#include "db/schema.h"
#include "db/server/connectionfile.h"
#include "db/server/serverdialect.h"
#include "db/statement.h"
#include "db/statements.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using testsupport::dbErrorOf;
using testsupport::TempProgramDir;

namespace {

QList<QStringList> serverRows(db::Connection &session, const QString &sql)
{
    db::Statement statement(session, sql);
    QList<QStringList> result;
    while (statement.step()) {
        QStringList row;
        for (int column = 0; column < statement.columnCount(); ++column)
            row << (statement.isNull(column) ? QStringLiteral("NULL") : statement.text(column));
        result << row;
    }
    return result;
}

// A department's database file, whichever engine the folders of this run use.
class FileDatabase
{
public:
    FileDatabase() { db::schema::createDatabase(databasePath()); }
    QString databasePath() const { return m_dir.filePath(QStringLiteral("Vazuvede.adat")); }

private:
    QTemporaryDir m_dir;
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The server's side alone: how texts are read there, what the connection file may hold,
// what start-up says when the server cannot be used, and moving a department up.
class TestServerEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsAreReadAsTheFileReadsThem_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("adapted");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("Jet text value")
            << "WHERE (((ESEMENY.LISTAN)=\"I\") AND ((LISTA.BEAVTIP_KOD)=:Aktbeavtip))"
            << "WHERE (((ESEMENY.LISTAN)='I') AND ((LISTA.BEAVTIP_KOD)=$1))"
            << QStringList{QStringLiteral("Aktbeavtip")};
        QTest::newRow("identifier stays") << "SELECT * FROM \"qlistadb\""
                                          << "SELECT * FROM \"qlistadb\"" << QStringList();
        QTest::newRow("quotes inside text")
            << "SELECT 'a:b ? \"I\" ''x:y''' , ?, ?"
            << "SELECT 'a:b ? \"I\" ''x:y''' , $1, $2" << QStringList{QString(), QString()};
        QTest::newRow("same name twice") << "SELECT :a, :B, :A, x::text"
                                         << "SELECT $1, $2, $1, x::text"
                                         << QStringList{QStringLiteral("a"), QStringLiteral("B")};
        QTest::newRow("comment") << "SELECT 1 -- :nem ?\n, :igen"
                                 << "SELECT 1 -- :nem ?\n, $1"
                                 << QStringList{QStringLiteral("igen")};
        QTest::newRow("quote in compared text") << "WHERE A <> \"O'Neil\""
                                                << "WHERE A <> 'O''Neil'" << QStringList();
    }
    void textsAreReadAsTheFileReadsThem()
    {
        QFETCH(QString, sql);
        QFETCH(QString, adapted);
        QFETCH(QStringList, names);
        const db::serverdialect::AdaptedText result = db::serverdialect::adapt(sql);
        QCOMPARE(result.sql, adapted);
        QCOMPARE(result.parameterNames, names);
    }

    void connectionFileRefusesWhatItCannotUse_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected"); // the connection text, or a part of the message
        QTest::newRow("service name")
            << QByteArray("osztaly\n") << QStringLiteral("service=osztaly");
        QTest::newRow("comments and lines")
            << QByteArray("# kiszolgalo\nhost=db1\n  dbname=varolista\n")
            << QStringLiteral("host=db1 dbname=varolista");
        QTest::newRow("password") << QByteArray("host=db1 password=titok")
                                  << QStringLiteral("jelszót tartalmaz");
        QTest::newRow("password in address") << QByteArray("postgresql://nover:titok@db1/varolista")
                                             << QStringLiteral("jelszót tartalmaz");
        QTest::newRow("empty") << QByteArray("# csak megjegyzés\n\n") << QStringLiteral("üres");
        QTest::newRow("bad syntax") << QByteArray("host='db1") << QStringLiteral("hibás");
    }
    void connectionFileRefusesWhatItCannotUse()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        TempProgramDir dir(false, false);
        writeFile(dir.path() + QString::fromLatin1(db::connectionfile::fileName), content);
        QString text;
        const QString message = dbErrorOf([&] { text = *db::connectionfile::read(dir.path()); });
        if (expected.contains(u'='))
            QCOMPARE(text, expected);
        else
            QVERIFY2(message.contains(expected), qPrintable(message));
        TempProgramDir none(false, false);
        QVERIFY(!db::connectionfile::read(none.path()));
    }

    // The computer-wide file comes first, whatever the program folder holds; one that is
    // there but cannot be read is reported, never passed over for the folder's own data.
    void connectionFileIsLookedForOnTheComputerFirst_data()
    {
        QTest::addColumn<QString>("machine"); // "file", "folder" (unreadable) or "none"
        QTest::addColumn<bool>("beside");
        QTest::addColumn<QString>("expected"); // the connection text, a message part, or empty
        QTest::newRow("both") << "file" << true << "host=gep dbname=osztaly";
        QTest::newRow("computer only") << "file" << false << "host=gep dbname=osztaly";
        QTest::newRow("beside only") << "none" << true << "host=mappa dbname=osztaly";
        QTest::newRow("neither") << "none" << false << QString();
        QTest::newRow("unreadable") << "folder" << true << "nem olvasható";
    }
    void connectionFileIsLookedForOnTheComputerFirst()
    {
        QFETCH(QString, machine);
        QFETCH(bool, beside);
        QFETCH(QString, expected);
        TempProgramDir configuration(false, false);
        TempProgramDir program(false, false);
        const QString machinePath
            = configuration.path() + QString::fromLatin1(db::connectionfile::fileName);
        if (machine == u"file")
            writeFile(machinePath, "host=gep\ndbname=osztaly\n");
        else if (machine == u"folder")
            QVERIFY(QDir().mkdir(machinePath));
        if (beside)
            writeFile(program.path() + QString::fromLatin1(db::connectionfile::fileName),
                      "host=mappa dbname=osztaly");
        db::connectionfile::setMachineFile(machinePath);
        std::optional<QString> text;
        const QString message = dbErrorOf([&] { text = db::connectionfile::read(program.path()); });
        db::connectionfile::setMachineFile(QString());
        if (expected.contains(u'='))
            QCOMPARE(text.value_or(QStringLiteral("nincs")), expected);
        else if (expected.isEmpty())
            QVERIFY2(!text && message.isEmpty(), qPrintable(message));
        else
            QVERIFY2(message.contains(expected) && message.contains(machinePath),
                     qPrintable(message));
    }

    void startUpSaysWhyTheServerCannotBeUsed_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unreachable")
            << "host=127.0.0.1 port=1 connect_timeout=5" << QStringLiteral("nem érhető el");
        QTest::newRow("unknown role")
            << "user=nincs_ilyen_szerep" << QStringLiteral("elutasította a bejelentkezést");
        QTest::newRow("wrong password")
            << "password=rossz_jelszo" << QStringLiteral("elutasította a bejelentkezést");
        QTest::newRow("no such database")
            << "dbname=nincs_ilyen_adatbazis" << QStringLiteral("nem található a kiszolgálón");
        QTest::newRow("without schema") << "" << QStringLiteral("nincsenek a program táblái");
    }
    void startUpSaysWhyTheServerCannotBeUsed()
    {
        QFETCH(QString, connection);
        QFETCH(QString, expected);
        if (connection.isEmpty())
            connection = testsupport::newServerDatabase();
        const QString message = dbErrorOf([&] {
            db::Connection session;
            session.openServer(connection);
        });
        QVERIFY2(message.contains(expected), qPrintable(message));
    }

    void movingUpKeepsEveryRowAndNumber()
    {
        FileDatabase dir;
        {
            db::Connection file;
            file.open(dir.databasePath());
            testsupport::insertDepartment(file, QStringLiteral("0101"), QStringLiteral("123456789"),
                                          QStringLiteral("F"), QStringLiteral("Sebészet"),
                                          QStringLiteral("jelszo"));
            for (int i = 0; i < 30; ++i)
                testsupport::insertEntry(file, 1 + i % 3, QStringLiteral("%1").arg(100000000 + i),
                                         QStringLiteral("Ő'Nagy\tÁrpád\\%1").arg(i),
                                         QDate(2006, 3, 1 + i % 28));
            // Numbers given and taken back stay used: the server goes on after the highest.
            file.execute(QStringLiteral("DELETE FROM LISTA WHERE HIV_SZAM IN (5, 30)"));
            file.execute(QStringLiteral(
                "INSERT INTO LOG (DATUM, HIV_SZAM, MEZO, REGI_ERTEK, UJ_ERTEK) VALUES "
                "('2006-03-07 10:11:12', 3, 'ESEM_KOD', 'VAR', 'HAL'), "
                "('2006-03-08 00:00:00', 4, 'ESEM_DATUM', '3/1/2006', NULL)"));
        }
        const QString connection = testsupport::newServerDatabase();
        const QList<db::TableCount> counts = testsupport::moveUp(dir.databasePath(), connection);
        QStringList shown;
        for (const auto &count : counts) {
            QCOMPARE(count.copiedRows, count.sourceRows);
            shown << QStringLiteral("%1=%2").arg(count.table).arg(count.copiedRows);
        }
        db::Connection session;
        session.openServer(connection);
        QCOMPARE(shown.join(u' '), QStringLiteral("ESEMENY=7 BEAV_TIP=1 OSZTALY=1 LISTA=28 LOG=2"));

        db::Connection file;
        file.open(dir.databasePath());
        const auto fileRows = testsupport::rows(
            file,
            QStringLiteral("SELECT HIV_SZAM, NEV, LISTARA_DATUM FROM LISTA ORDER BY HIV_SZAM"));
        const auto moved = serverRows(
            session,
            QStringLiteral("SELECT HIV_SZAM, NEV, LISTARA_DATUM FROM LISTA ORDER BY HIV_SZAM"));
        QCOMPARE(moved.size(), fileRows.size());
        for (qsizetype i = 0; i < moved.size(); ++i) {
            QCOMPARE(moved[i][0], fileRows[i][0].toString());
            QCOMPARE(moved[i][1], fileRows[i][1].toString());
            QCOMPARE(moved[i][2], fileRows[i][2].toString());
        }
        QCOMPARE(serverRows(session, QStringLiteral("SELECT DATUM, REGI_ERTEK, UJ_ERTEK FROM LOG "
                                                    "ORDER BY DATUM")),
                 (QList<QStringList>{{QStringLiteral("2006-03-07 10:11:12"), QStringLiteral("VAR"),
                                      QStringLiteral("HAL")},
                                     {QStringLiteral("2006-03-08 00:00:00"),
                                      QStringLiteral("3/1/2006"), QStringLiteral("NULL")}}));
        session.execute(QStringLiteral("INSERT INTO LISTA (BEAVTIP_KOD, TAJ) VALUES (1, '1')"));
        QCOMPARE(session.lastInsertRowId(), 31);

        // A second move into the same database, or into one with tables of its own, is refused.
        const QString again
            = dbErrorOf([&] { testsupport::moveUp(dir.databasePath(), connection); });
        QVERIFY2(again.contains(QStringLiteral("nem üres")), qPrintable(again));
        const QString otherText = testsupport::newServerDatabase();
        db::Connection other;
        other.openServer(otherText, db::Connection::Mode::ExistingAnyVersion);
        other.execute(QStringLiteral("CREATE TABLE valami (a integer)"));
        QVERIFY(!dbErrorOf([&] { testsupport::moveUp(dir.databasePath(), otherText); }).isEmpty());
        QCOMPARE(testsupport::programRows(other), 0);
    }

    void failedMoveLeavesTheServerEmpty()
    {
        FileDatabase dir;
        {
            db::Connection file;
            file.open(dir.databasePath());
            // Two department rows cannot go to a server that keeps one.
            for (const char *code : {"0101", "0102"})
                testsupport::insertDepartment(file, QString::fromLatin1(code),
                                              QStringLiteral("123456789"), QStringLiteral("F"),
                                              QStringLiteral("Sebészet"), QStringLiteral("jelszo"));
        }
        const QString server = testsupport::newServerDatabase();
        const QString message = dbErrorOf([&] { testsupport::moveUp(dir.databasePath(), server); });
        QVERIFY2(message.contains(QStringLiteral("szabályainak")), qPrintable(message));
        QVERIFY(testsupport::isEmptyServerDatabase(server));
    }

    void programRoleReadsAndWritesButChangesNoSchema_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("insert entry")
            << "INSERT INTO LISTA (BEAVTIP_KOD, TAJ, ESEM_KOD) VALUES ('1', '111111111', 'VAR')"
            << true;
        QTest::newRow("update entry") << "UPDATE LISTA SET ESEM_KOD = 'HAL'" << true;
        QTest::newRow("insert log")
            << "INSERT INTO LOG (DATUM, HIV_SZAM) VALUES (NOW(), '1')" << true;
        QTest::newRow("read report") << "SELECT * FROM QJELENTES" << true;
        QTest::newRow("rewrite log") << "UPDATE LOG SET UJ_ERTEK = 'x'" << false;
        QTest::newRow("delete log") << "DELETE FROM LOG" << false;
        QTest::newRow("create table") << "CREATE TABLE UJ (A integer)" << false;
        QTest::newRow("drop view") << "DROP VIEW QJELENTES" << false;
        QTest::newRow("alter table") << "ALTER TABLE LISTA ADD COLUMN X integer" << false;
        QTest::newRow("version") << "UPDATE VALTOZAT SET SZAM = 3" << false;
    }
    void programRoleReadsAndWritesButChangesNoSchema()
    {
        QFETCH(QString, sql);
        QFETCH(bool, allowed);
        static const QString connection = [] {
            const FileDatabase file;
            const QString text = testsupport::newServerDatabase();
            db::Connection admin;
            admin.openServer(text, db::Connection::Mode::ExistingAnyVersion);
            admin.execute(QStringLiteral("DO $$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE "
                                         "rolname = 'vazuvede_proba') THEN CREATE ROLE "
                                         "vazuvede_proba LOGIN PASSWORD 'proba'; END IF; END$$"));
            testsupport::moveUp(file.databasePath(), text, QStringLiteral("vazuvede_proba"));
            return text + QStringLiteral(" user=vazuvede_proba password=proba");
        }();
        db::Connection program;
        program.openServer(connection);
        const QString message = dbErrorOf([&] { program.execute(sql); });
        QVERIFY2(message.isEmpty() == allowed, qPrintable(message));
        if (!allowed)
            QVERIFY2(message.contains(QStringLiteral("jog"))
                         || message.contains(QStringLiteral("owner")),
                     qPrintable(message));
    }

    // A database an earlier move made, with the rights it gave the workstations then: after
    // the upgrade the workstations log changes in order, and the number of a new entry is
    // still read after it.
    void upgradedDatabaseLetsTheWorkstationsLog()
    {
        const QString text = testsupport::newServerDatabase();
        {
            db::Connection admin;
            admin.openServer(text, db::Connection::Mode::ExistingAnyVersion);
            db::schema::fillNewDatabase(admin, db::schema::Contents::WithSampleLists, 2);
            admin.execute(QStringLiteral(
                "DO $$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = "
                "'vazuvede_regi') THEN CREATE ROLE vazuvede_regi LOGIN PASSWORD 'regi'; END IF; "
                "END$$; GRANT USAGE ON SCHEMA public TO vazuvede_regi; GRANT SELECT, INSERT, "
                "UPDATE ON OSZTALY, LISTA, ESEMENY, BEAV_TIP TO vazuvede_regi; GRANT SELECT, "
                "INSERT ON LOG TO vazuvede_regi; GRANT SELECT ON VALTOZAT, QZAZADOROZDB, "
                "QBETFORGLISTADB, QLISTADB, QJELENTES TO vazuvede_regi; GRANT USAGE, SELECT ON "
                "SEQUENCE lista_hiv_szam_seq TO vazuvede_regi"));
            QCOMPARE(db::schema::upgradeDatabase(admin), 2);
        }
        db::Connection program;
        program.openServer(text + QStringLiteral(" user=vazuvede_regi password=regi"));
        const qint64 entry = testsupport::insertEntry(program, 1, QStringLiteral("123456782"),
                                                      QStringLiteral("Új"), QDate(2006, 3, 7));
        QCOMPARE(entry, 1);
        for (const char *code : {"HAL", "BEA"})
            program.execute(db::statements::insertLogEventCode(
                QString::number(entry), QStringLiteral("VAR"), QString::fromLatin1(code)));
        QCOMPARE(program.lastInsertRowId(), 2);
        QCOMPARE(serverRows(program, QStringLiteral("SELECT UJ_ERTEK FROM LOG ORDER BY SORSZAM")),
                 (QList<QStringList>{{QStringLiteral("HAL")}, {QStringLiteral("BEA")}}));
    }

    void everyRowIsReadWhetherOrNotTheColumnsWereAskedFirst_data()
    {
        QTest::addColumn<bool>("streaming");
        QTest::addColumn<bool>("columnsFirst");
        QTest::addColumn<int>("rows");
        for (int rows : {0, 1, 3}) {
            for (bool streaming : {false, true}) {
                for (bool columnsFirst : {false, true}) {
                    QTest::addRow("%d rows, %s, %s", rows, streaming ? "streaming" : "at once",
                                  columnsFirst ? "columns first" : "step first")
                        << streaming << columnsFirst << rows;
                }
            }
        }
    }

    void everyRowIsReadWhetherOrNotTheColumnsWereAskedFirst()
    {
        QFETCH(bool, streaming);
        QFETCH(bool, columnsFirst);
        QFETCH(int, rows);
        db::Connection session;
        session.openServer(testsupport::newServerDatabase(),
                           db::Connection::Mode::ExistingAnyVersion);
        db::Statement statement(
            session, QStringLiteral("SELECT g AS HIV_SZAM FROM generate_series(1, :n) g"));
        statement.setStreaming(streaming);
        statement.bind(1, rows);
        if (columnsFirst) {
            QCOMPARE(statement.columnCount(), 1);
            QCOMPARE(statement.columnName(0), QStringLiteral("HIV_SZAM"));
        }
        QList<qint64> seen;
        while (statement.step())
            seen << statement.int64(0);
        QList<qint64> expected;
        for (int i = 1; i <= rows; ++i)
            expected << i;
        QCOMPARE(seen, expected);
        QVERIFY(!statement.step());
    }

    void streamLeftHalfReadFreesTheSession()
    {
        db::Connection session;
        session.openServer(testsupport::newServerDatabase(),
                           db::Connection::Mode::ExistingAnyVersion);
        for (bool inTransaction : {false, true}) {
            if (inTransaction)
                session.execute(QStringLiteral("BEGIN"));
            {
                db::Statement big(
                    session, QStringLiteral("SELECT g, 'x' FROM generate_series(1, 200000) g"));
                big.setStreaming(true);
                QVERIFY(big.step());
                QVERIFY(big.step());
                QCOMPARE(big.int64(0), 2);
                QCOMPARE(big.type(1), db::ValueType::Text);
            }
            QCOMPARE(serverRows(session, QStringLiteral("SELECT 41 + 1")),
                     QList<QStringList>{{QStringLiteral("42")}});
            if (inTransaction) {
                QVERIFY(!session.transactionFailed());
                session.execute(QStringLiteral("COMMIT"));
            }
        }
        db::Statement failing(session, QStringLiteral("SELECT 1 / (g - 3) FROM "
                                                      "generate_series(1, 5) g"));
        failing.setStreaming(true);
        const QString message = dbErrorOf([&] {
            while (failing.step()) {
            }
        });
        QVERIFY2(message.contains(QStringLiteral("division by zero")), qPrintable(message));
        QCOMPARE(serverRows(session, QStringLiteral("SELECT 'még megy'")),
                 QList<QStringList>{{QStringLiteral("még megy")}});
    }
};

QTEST_GUILESS_MAIN(TestServerEngine)
#include "tst_serverengine.moc"
