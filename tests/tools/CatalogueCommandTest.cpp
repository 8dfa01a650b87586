#include "catalogue/CatalogueLocation.h"
#include "catalogue/DatabaseError.h"
#include "catalogue/PhotoDatabase.h"
#include "support/BuiltProgram.h"
#include "support/TestInstallation.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <QSettings>

using namespace tarnwick;
using namespace Qt::StringLiterals;
using tarnwick::test::TestCatalogue;
using tarnwick::test::TestInstallation;

namespace {

test::ProgramOutput run(const TestInstallation& installation, const QString& program,
                        const QStringList& arguments) {
    return test::runBuiltProgram(program, arguments, test::installationEnvironment(installation));
}

void nameCatalogue(const QString& address) {
    QSettings settings(u"Corbell 3"_s, u"Corbell 3"_s);
    if (address.isEmpty())
        settings.remove(u"General/Catalogue"_s);
    else
        settings.setValue(u"General/Catalogue"_s, address);
    settings.sync();
}

} // namespace

// The office's way to a shared catalogue: push the file into an empty database, name it in the
// setting, and every program then works on the server's copy.
TEST(CatalogueCommand, PushCopiesIntoAnEmptyDatabaseThatTheProgramsThenUse) {
    TestInstallation installation(CatalogueEngine::PostgreSql);
    TARNWICK_SKIP_WITHOUT_ENGINE(installation);
    {
        TestCatalogue catalogue(installation.cataloguePath());
        catalogue.addBook(u"B1"_s);
        catalogue.addBook(u"Off"_s, false);
        catalogue.addPhoto(1, u"B1"_s, u"1"_s, {{u"GroupLabel"_s, u"Lodgepole"_s}});
        catalogue.addPhoto(2, u"B1"_s, u"2"_s, {{u"GroupLabel"_s, u"aspen"_s}});
        catalogue.addPhoto(3, u"B1"_s, u"3"_s, {{u"active"_s, 0}});
        catalogue.addPhoto(4, u"Off"_s, u"4"_s);
    }
    const QString database = test::createTestDatabase();
    const QString address = test::testServerAddress(database);
    const QStringList push{u"catalogue"_s, u"push"_s,      u"--to"_s,
                           address,        u"--app-dir"_s, installation.appDir()};
    const test::ProgramOutput pushed = run(installation, u"tarnwick-cli"_s, push);
    EXPECT_EQ(pushed.exitCode, 0) << pushed.errors.toStdString();
    EXPECT_EQ(QString::fromUtf8(pushed.output),
              u"Copied 2 books and 4 photos (2 active) from %1 to %2.\n"_s.arg(
                  installation.cataloguePath(), address));

    // The indexes a start-up adds to a file are there already, under the names it gives them.
    const RecordSet indexes =
        PhotoDatabase::open(*CatalogueLocation::fromServerAddress(address, nullptr))
            ->run(u"SELECT indexname FROM pg_indexes WHERE tablename = 'photos'"_s);
    QStringList names;
    for (int row = 0; row < indexes.recordCount(); ++row)
        names << indexes.text(row, u"indexname").toLower();
    for (const char* index :
         {"photosinlistorder", "photosbyvegtype", "photosbyactivity", "photosbydangerratingfm",
          "photosbyfirebehavefm", "photosbyfirebehavefm2"})
        EXPECT_TRUE(names.contains(QLatin1String(index))) << index;

    const test::ProgramOutput again = run(installation, u"tarnwick-cli"_s, push);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.errors.contains(u"The database %1 on the catalogue server 127.0.0.1:%2 is "
                                      "not empty"_s.arg(database)
                                          .arg(test::testServer().port)))
        << again.errors.toStdString();

    const QStringList list{u"list"_s};
    const test::ProgramOutput fromFile = run(installation, u"tarnwick-cli"_s, list);
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.errors.toStdString();
    EXPECT_EQ(fromFile.lines().size(), 3);
    nameCatalogue(address);
    const test::ProgramOutput fromServer = run(installation, u"tarnwick-cli"_s, list);
    EXPECT_EQ(fromServer.exitCode, 0) << fromServer.errors.toStdString();
    EXPECT_EQ(fromServer.output, fromFile.output);

    // Slidekeep changes the server's copy; the file stays as it was.
    const test::ProgramOutput shelved =
        run(installation, u"slidekeep3"_s, {u"--deactivate"_s, u"B1"_s});
    EXPECT_EQ(shelved.exitCode, 0) << shelved.errors.toStdString();
    EXPECT_EQ(run(installation, u"tarnwick-cli"_s, list).lines().size(), 1);
    nameCatalogue(QString());
    EXPECT_EQ(run(installation, u"tarnwick-cli"_s, list).output, fromFile.output);

    // A password in the address, or no address, is bad input.
    const test::ProgramOutput password =
        run(installation, u"tarnwick-cli"_s,
            {u"catalogue"_s, u"push"_s, u"--to=postgresql://me:secret@127.0.0.1/x"_s});
    EXPECT_EQ(password.exitCode, 2);
    EXPECT_TRUE(password.errors.contains(u"~/.pgpass"_s)) << password.errors.toStdString();
    EXPECT_EQ(run(installation, u"tarnwick-cli"_s, {u"catalogue"_s, u"push"_s}).exitCode, 2);
    EXPECT_EQ(run(installation, u"tarnwick-cli"_s, {u"catalogue"_s, u"pull"_s}).exitCode, 2);

    // Text where the server keeps numbers stops the copy, and the database stays empty.
    ASSERT_TRUE(installation.execOnCatalogue(u"UPDATE Photos SET TotalFL = 'lots' WHERE ID = 1"_s));
    const QString second = test::createTestDatabase();
    const test::ProgramOutput refused =
        run(installation, u"tarnwick-cli"_s,
            {u"catalogue"_s, u"push"_s, u"--to"_s, test::testServerAddress(second)});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errors.contains(u"failed to copy the table Photos"_s))
        << refused.errors.toStdString();
    try {
        PhotoDatabase::open(
            *CatalogueLocation::fromServerAddress(test::testServerAddress(second), nullptr));
        ADD_FAILURE() << "the failed copy left tables behind";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.kind(), DatabaseError::Kind::NotACatalogue)
            << error.message().toStdString();
    }
    test::dropTestDatabase(database);
    test::dropTestDatabase(second);
}
