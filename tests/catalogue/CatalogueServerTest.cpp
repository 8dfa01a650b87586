#include "catalogue/CatalogueServer.h"
#include "catalogue/CatalogueLocation.h"
#include "catalogue/CatalogueStatements.h"
#include "catalogue/DatabaseError.h"
#include "catalogue/PhotoDatabase.h"
#include "support/BuiltProgram.h"
#include "support/TestInstallation.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <csignal>

using namespace tarnwick;
using namespace Qt::StringLiterals;
using tarnwick::test::TestCatalogue;
using tarnwick::test::TestInstallation;

namespace {

CatalogueServer serverOf(const QString& address) {
    QString problem;
    const std::optional<CatalogueLocation> location =
        CatalogueLocation::fromServerAddress(address, &problem);
    EXPECT_TRUE(location.has_value()) << address.toStdString() << ": " << problem.toStdString();
    return location ? location->server() : CatalogueServer{};
}

QString refusal(const QString& address) {
    QString problem;
    EXPECT_FALSE(CatalogueLocation::fromServerAddress(address, &problem).has_value())
        << address.toStdString();
    return problem;
}

DatabaseError openFailure(const QString& address,
                          CatalogueAccess access = CatalogueAccess::ReadWrite) {
    try {
        PhotoDatabase::open(*CatalogueLocation::fromServerAddress(address, nullptr), access);
    } catch (const DatabaseError& error) {
        return error;
    }
    ADD_FAILURE() << address.toStdString() << " opened";
    return DatabaseError(QString(), DatabaseError::Kind::Statement);
}

// An environment variable set for one scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedVariable() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

void writeCatalogueWithLimits(const QString& path) {
    TestCatalogue catalogue(path);
    catalogue.addBook(u"A"_s, true, {0.3, 1.7, 3.2, 9.6, 19.9, 20.5});
    catalogue.addBook(u"B"_s, true, {0.25, 2.5, 3.0, 6.1, 9.0, 0.0});
    catalogue.addPhoto(1, u"A"_s, u"1"_s);
    catalogue.addPhoto(2, u"B"_s, u"1"_s);
}

} // namespace

TEST(CatalogueLocation, ReadsServerAddressesAndRefusesPasswords) {
    const CatalogueServer plain = serverOf(u"postgresql://db.example.org/fuels"_s);
    EXPECT_EQ(plain.host, u"db.example.org"_s);
    EXPECT_EQ(plain.port, 0);
    EXPECT_EQ(plain.database, u"fuels"_s);
    EXPECT_TRUE(plain.user.isEmpty());
    const CatalogueServer full =
        serverOf(u"postgres://planner@10.0.0.5:6543/fuels?sslmode=require"_s);
    EXPECT_EQ(full.user, u"planner"_s);
    EXPECT_EQ(full.host, u"10.0.0.5"_s);
    EXPECT_EQ(full.port, 6543);
    EXPECT_EQ(full.extraOptions, QStringList{u"sslmode='require'"_s});
    EXPECT_EQ(serverOf(u"postgresql://%2Fvar%2Frun%2Fpostgresql:5433/c"_s).host,
              u"/var/run/postgresql"_s);
    EXPECT_EQ(serverOf(u"postgresql://[::1]:5432/c"_s).host, u"::1"_s);
    // Messages name a catalogue by an address that can be typed again.
    for (const QString& address :
         {u"postgresql://%2Fvar%2Frun%2Fpostgresql:5433/c%3F%25"_s, u"postgresql://[::1]:5432/c"_s})
        EXPECT_EQ(CatalogueLocation::fromServerAddress(address, nullptr)->displayName(), address);

    EXPECT_TRUE(refusal(u"postgresql://planner:secret@db/fuels"_s).contains(u"password"_s));
    EXPECT_TRUE(refusal(u"postgresql://db/fuels?password=secret"_s).contains(u"password"_s));
    EXPECT_TRUE(refusal(u"postgresql://db:0/fuels"_s).contains(u"port"_s));
    EXPECT_TRUE(refusal(u"postgresql://db:99999/fuels"_s).contains(u"port"_s));
    EXPECT_TRUE(refusal(u"postgresql://db/"_s).contains(u"no database"_s));
    EXPECT_TRUE(refusal(u"postgresql://db"_s).contains(u"no database"_s));
    EXPECT_TRUE(refusal(u"sqlite:///data/Photo3.db"_s).contains(u"postgresql://"_s));
    refusal(u"postgresql://db/fuels?host=other"_s);
    EXPECT_TRUE(refusal(u"postgresql://db/fuels?sslmode=require%00x"_s).contains(u"control"_s));

    // The installation's own file unless the variable or else the setting names a server; a
    // value that is no address is refused naming where it came from, its password never shown.
    TestInstallation installation;
    EXPECT_EQ(configuredCatalogue(installation.paths()).path(), installation.cataloguePath());
    QSettings(u"Corbell 3"_s, u"Corbell 3"_s)
        .setValue(u"General/Catalogue"_s, u"postgresql://office-server:5433/fuels"_s);
    const CatalogueLocation set = configuredCatalogue(installation.paths());
    EXPECT_EQ(set.engine(), CatalogueEngine::PostgreSql);
    EXPECT_EQ(set.displayName(), u"postgresql://office-server:5433/fuels"_s);
    {
        const ScopedVariable variable("TARNWICK_CATALOGUE", "postgresql://other:5434/archive");
        EXPECT_EQ(configuredCatalogue(installation.paths()).displayName(),
                  u"postgresql://other:5434/archive"_s);
    }
    {
        const ScopedVariable variable("TARNWICK_CATALOGUE", "postgresql://me:secret@other/db");
        try {
            configuredCatalogue(installation.paths());
            ADD_FAILURE() << "an address with a password was taken";
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(error.message().contains(u"TARNWICK_CATALOGUE"_s));
            EXPECT_TRUE(error.message().contains(u"~/.pgpass"_s));
            EXPECT_FALSE(error.message().contains(u"secret"_s)) << error.message().toStdString();
        }
    }
}

// Each failure a user can meet names the server and the database and says what to do, and
// nothing is written.
// An option's value reaches the server as written in the address, quote and backslash included.
TEST(CatalogueServer, AddressOptionsReachTheServerAsWritten) {
    TestInstallation installation(CatalogueEngine::PostgreSql);
    TARNWICK_SKIP_WITHOUT_ENGINE(installation);
    const std::optional<CatalogueLocation> location = CatalogueLocation::fromServerAddress(
        test::testServerAddress(u"postgres"_s) + u"?application_name=O'Brien%20%5Cx%27"_s, nullptr);
    ASSERT_TRUE(location.has_value());
    {
        QSqlDatabase db =
            addServerConnection(*location, u"address-options"_s, CatalogueAccess::ReadOnly);
        openServerConnection(db, *location);
        QSqlQuery query(u"SHOW application_name"_s, db);
        ASSERT_TRUE(query.next()) << query.lastError().text().toStdString();
        EXPECT_EQ(query.value(0).toString(), u"O'Brien \\x'"_s);
    }
    QSqlDatabase::removeDatabase(u"address-options"_s);
}

TEST(CatalogueServer, RefusalsNameTheServerTheDatabaseAndWhatToDo) {
    TestInstallation installation(CatalogueEngine::PostgreSql);
    TARNWICK_SKIP_WITHOUT_ENGINE(installation);
    const test::TestServer& server = test::testServer();
    const QString serverName = u"127.0.0.1:%1"_s.arg(server.port);

    // Nothing listens on port 1.
    const DatabaseError unreachable = openFailure(u"postgresql://127.0.0.1:1/catalogue"_s);
    EXPECT_EQ(unreachable.kind(), DatabaseError::Kind::Unreachable);
    EXPECT_TRUE(unreachable.message().contains(u"The catalogue server 127.0.0.1:1 cannot be "
                                               "reached for the database catalogue"_s))
        << unreachable.message().toStdString();
    EXPECT_TRUE(unreachable.message().contains(u"Check that the server is running"_s));

    const DatabaseError missing = openFailure(test::testServerAddress(u"no_such_catalogue"_s));
    EXPECT_EQ(missing.kind(), DatabaseError::Kind::Missing);
    EXPECT_TRUE(missing.message().contains(
        u"The catalogue server %1 has no database no_such_catalogue."_s.arg(serverName)))
        << missing.message().toStdString();
    EXPECT_TRUE(missing.message().contains(u"tarnwick-cli catalogue push"_s));

    const QString empty = test::createTestDatabase();
    const DatabaseError bare = openFailure(test::testServerAddress(empty));
    test::dropTestDatabase(empty);
    EXPECT_EQ(bare.kind(), DatabaseError::Kind::NotACatalogue);
    EXPECT_TRUE(bare.message().contains(
        u"The database %1 on the catalogue server %2 is not a "
        "Tarnwick photo catalogue: it has no Books."_s.arg(empty, serverName)))
        << bare.message().toStdString();

    writeCatalogueWithLimits(installation.cataloguePath());
    const CatalogueLocation served = installation.serveCatalogue();
    const QString database = served.server().database;
    const auto breakInches4 = [&] {
        return PhotoDatabase::open(served, CatalogueAccess::ReadOnly)
            ->run(u"SELECT * FROM Books ORDER BY BookLabel"_s)
            .number(0, u"BreakInches4");
    };

    // A role that must give a password: none, a wrong one, then the right one from PGPASSWORD,
    // which only lets it read.
    const QString asRole =
        u"postgresql://%1@%2/%3"_s.arg(server.passwordRole, serverName, database);
    {
        const ScopedVariable noFile("PGPASSFILE", "/nonexistent/pgpass");
        for (const QByteArray& password : {QByteArray(), QByteArray("wrong")}) {
            const ScopedVariable variable("PGPASSWORD", password);
            if (password.isEmpty())
                qunsetenv("PGPASSWORD");
            const DatabaseError refused = openFailure(asRole);
            EXPECT_EQ(refused.kind(), DatabaseError::Kind::LoginRefused);
            EXPECT_TRUE(refused.message().contains(
                u"The catalogue server %1 refused the login to the database %2"_s.arg(serverName,
                                                                                      database)))
                << refused.message().toStdString();
            EXPECT_TRUE(refused.message().contains(u"~/.pgpass"_s));
        }
        ASSERT_TRUE(test::execOnTestServer(
            database,
            u"GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1"_s.arg(server.passwordRole)));
        const ScopedVariable right("PGPASSWORD", server.password.toUtf8());
        auto reader = PhotoDatabase::open(*CatalogueLocation::fromServerAddress(asRole, nullptr));
        EXPECT_EQ(reader->run(statements::activePhotosAtStartUp).recordCount(), 2);
        try {
            reader->normaliseBookBreaks();
            ADD_FAILURE() << "a role that may only read changed the books";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.kind(), DatabaseError::Kind::ReadOnly);
            EXPECT_TRUE(error.message().contains(u"ask the server's administrator for "
                                                 "permission"_s))
                << error.message().toStdString();
        }
    }
    EXPECT_EQ(breakInches4(), 9.6);

    // A read-only opening refuses any change, with the same message.
    try {
        PhotoDatabase::open(served, CatalogueAccess::ReadOnly)->normaliseBookBreaks();
        ADD_FAILURE() << "a read-only opening changed the books";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.kind(), DatabaseError::Kind::ReadOnly);
        EXPECT_TRUE(error.message().contains(served.displayName()));
    }
    EXPECT_EQ(breakInches4(), 9.6);
    // Once a start has set the limits, an opening that may only read starts too: nothing is
    // left to write.
    PhotoDatabase::open(served, CatalogueAccess::ReadWrite)->normaliseBookBreaks();
    EXPECT_NO_THROW(PhotoDatabase::open(served, CatalogueAccess::ReadOnly)->normaliseBookBreaks());
    EXPECT_EQ(breakInches4(), 9.0);

    ASSERT_TRUE(installation.execOnCatalogue(u"ALTER TABLE Books DROP COLUMN BreakInches3"_s));
    const DatabaseError narrow = openFailure(served.displayName());
    EXPECT_EQ(narrow.kind(), DatabaseError::Kind::NotACatalogue);
    EXPECT_TRUE(narrow.message().contains(u"In the photo catalogue %1, the table Books lacks the "
                                          "column BreakInches3."_s.arg(served.displayName())))
        << narrow.message().toStdString();

    // Start-up shows the failure as its critical message and ends.
    QProcessEnvironment environment = test::installationEnvironment(installation);
    environment.insert(u"TARNWICK_NONINTERACTIVE"_s, u"1"_s);
    environment.insert(u"TARNWICK_EXIT_AFTER_STARTUP"_s, u"1"_s);
    environment.insert(u"TARNWICK_CATALOGUE"_s, u"postgresql://127.0.0.1:1/catalogue"_s);
    const test::ProgramOutput start = test::runBuiltProgram(u"tarnwick"_s, {}, environment);
    EXPECT_NE(start.exitCode, 0);
    EXPECT_TRUE(start.errors.contains(
        u"The catalogue server 127.0.0.1:1 cannot be reached for the database catalogue"_s))
        << start.errors.toStdString();
    EXPECT_FALSE(start.errors.contains(u"startup-ms"_s));
}

// Two planners start at once against one catalogue: both wait for the other's normalisation
// rather than fail, and the limits end as one normalisation leaves them.
TEST(CatalogueServer, TwoStartsAtOnceBothSucceedWithTheSameLimits) {
    TestInstallation first(CatalogueEngine::PostgreSql);
    TARNWICK_SKIP_WITHOUT_ENGINE(first);
    writeCatalogueWithLimits(first.cataloguePath());
    const CatalogueLocation served = first.serveCatalogue();
    TestInstallation second(CatalogueEngine::PostgreSql);

    // The test holds the lock a normalisation takes until both programs wait for it, so they
    // meet there whatever the machine's speed.
    const test::TestServer& server = test::testServer();
    const QString holder = u"tarnwick-test-lock"_s;
    const QString watcher = u"tarnwick-test-watch"_s;
    std::vector<QProcess*> programs;
    {
        QSqlDatabase lock = QSqlDatabase::addDatabase(u"QPSQL"_s, holder);
        QSqlDatabase watch = QSqlDatabase::addDatabase(u"QPSQL"_s, watcher);
        for (QSqlDatabase* db : {&lock, &watch}) {
            db->setHostName(server.socketFolder);
            db->setPort(server.port);
            db->setDatabaseName(served.server().database);
            ASSERT_TRUE(db->open());
        }
        QSqlQuery locking(lock);
        ASSERT_TRUE(locking.exec(u"BEGIN"_s));
        ASSERT_TRUE(locking.exec(u"LOCK TABLE Books IN SHARE ROW EXCLUSIVE MODE"_s));

        for (const TestInstallation* installation : {&first, &second}) {
            QProcessEnvironment environment = test::installationEnvironment(*installation);
            environment.insert(u"TARNWICK_NONINTERACTIVE"_s, u"1"_s);
            environment.insert(u"TARNWICK_EXIT_AFTER_STARTUP"_s, u"1"_s);
            environment.insert(u"TARNWICK_CATALOGUE"_s, served.displayName());
            auto* program = new QProcess;
            program->setProcessEnvironment(environment);
            program->start(QStringLiteral(TARNWICK_BINARY_DIR "/tarnwick"), {});
            programs.push_back(program);
        }
        int waiting = 0;
        const QDeadlineTimer deadline(30000);
        while (waiting < 2 && !deadline.hasExpired()) {
            QSqlQuery count(watch);
            if (count.exec(u"SELECT count(*) FROM pg_stat_activity WHERE datname = "
                           "current_database() AND wait_event_type = 'Lock'"_s) &&
                count.next())
                waiting = count.value(0).toInt();
            if (waiting < 2)
                QThread::msleep(20);
        }
        EXPECT_EQ(waiting, 2) << "the programs never waited for the normalisation's lock";
        ASSERT_TRUE(locking.exec(u"COMMIT"_s));
        locking = QSqlQuery();
        lock.close();
        watch.close();
    }
    QSqlDatabase::removeDatabase(holder);
    QSqlDatabase::removeDatabase(watcher);

    for (QProcess* program : programs) {
        EXPECT_TRUE(program->waitForFinished(60000));
        const QString errors = QString::fromUtf8(program->readAllStandardError());
        EXPECT_EQ(program->exitCode(), 0) << errors.toStdString();
        EXPECT_TRUE(errors.contains(u"startup-ms:"_s)) << errors.toStdString();
        delete program;
    }
    const RecordSet books = PhotoDatabase::open(served, CatalogueAccess::ReadOnly)
                                ->run(u"SELECT * FROM Books ORDER BY BookLabel"_s);
    ASSERT_EQ(books.recordCount(), 2);
    const std::vector<std::vector<double>> limits{{0.25, 1, 3, 9, 19, 20.5}, {0.25, 2, 3, 6, 9, 0}};
    for (int row = 0; row < 2; ++row)
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(books.number(row, u"BreakInches%1"_s.arg(k)),
                      limits[size_t(row)][size_t(k - 1)])
                << "book " << row << " limit " << k;
}

// A statement never holds the program for good: a slow one is stopped by the server, and a
// server whose process has stalled, which answers nothing, has its connection cut.
TEST(CatalogueServer, AStatementPastItsLimitEndsWithAMessageNamingTheServer) {
    TestInstallation installation(CatalogueEngine::PostgreSql);
    TARNWICK_SKIP_WITHOUT_ENGINE(installation);
    writeCatalogueWithLimits(installation.cataloguePath());
    const CatalogueLocation served = installation.serveCatalogue();
    const QString expected =
        u"The catalogue server %1 did not answer within 0.5 seconds"_s.arg(served.serverName());
    const auto failureOf = [&](PhotoDatabase& db, const QString& statement) {
        QElapsedTimer timer;
        timer.start();
        try {
            db.run(statement);
            ADD_FAILURE() << "ran to the end: " << statement.toStdString();
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.kind(), DatabaseError::Kind::Unreachable);
            EXPECT_TRUE(error.message().startsWith(expected)) << error.message().toStdString();
        }
        return timer.elapsed();
    };

    auto slow = PhotoDatabase::open(served, CatalogueAccess::ReadOnly);
    slow->setServerStatementLimit(500);
    EXPECT_LT(failureOf(*slow, u"SELECT pg_sleep(60)"_s), 5000);

    auto stalled = PhotoDatabase::open(served, CatalogueAccess::ReadOnly);
    const auto pid = stalled->run(u"SELECT pg_backend_pid() AS pid"_s).number(0, u"pid");
    ASSERT_TRUE(pid);
    stalled->setServerStatementLimit(500);
    ASSERT_EQ(::kill(pid_t(*pid), SIGSTOP), 0);
    const qint64 waited = failureOf(*stalled, statements::activePhotosAtStartUp);
    ::kill(pid_t(*pid), SIGCONT);
    EXPECT_LT(waited, 15000);
}
