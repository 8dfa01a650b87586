#include "catalogue/CatalogueImport.h"
#include "app/AppState.h"
#include "app/commands/CatalogueImportCommands.h"
#include "app/commands/Startup.h"
#include "catalogue/AccessFile.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/DatabaseError.h"
#include "support/BuiltProgram.h"
#include "support/ScriptedDialogs.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <csignal>
#include <map>
#include <optional>
#include <sys/types.h>
#include <unistd.h>

using namespace tarnwick;
using namespace tarnwick::commands;
using namespace Qt::StringLiterals;
using tarnwick::test::TestCatalogue;
using tarnwick::test::TestInstallation;

namespace {

// Books and Photos as an old catalogue holds them, fed to the import without a file.
class RowsInMemory final : public TableSource {
public:
    RowsInMemory() {
        for (const RequiredColumns& required : requiredCatalogueColumns()) {
            if (required.object == u"qryactive")
                continue;
            AccessTable table{required.object, {}, 0};
            for (const QString& column : required.columns)
                table.columns.push_back({column, typeOf(column)});
            tables_[required.object] = {table, {}};
        }
    }

    void addColumn(const QString& table, const QString& column, const QString& type) {
        tables_[table].first.columns.push_back({column, type});
    }
    void dropColumn(const QString& table, const QString& column) {
        auto& columns = tables_[table].first.columns;
        std::erase_if(columns, [&](const AccessColumn& c) { return c.name == column; });
    }
    // Columns not given are Null; active is Yes (-1) unless given.
    void addRow(const QString& table, const QVariantMap& values) {
        auto& [described, rows] = tables_[table];
        QVariantList row;
        for (const AccessColumn& column : described.columns)
            row << (column.name == u"active" ? values.value(column.name, qint64(-1))
                                             : values.value(column.name));
        rows.push_back(row);
        described.rows = qint64(rows.size());
    }

    QString name() const override { return u"/old/Photo3.mdb"_s; }
    std::vector<AccessTable> tables() const override {
        std::vector<AccessTable> result;
        for (const auto& [name, table] : tables_)
            result.push_back(table.first);
        return result;
    }
    QStringList storedQueries() const override { return {u"qryactive"_s}; }
    QString storedQuerySql(const QString& query) const override {
        return query == u"qryactive" ? activeQuery : QString();
    }

    QString activeQuery;
    void readRows(const QString& table,
                  const std::function<void(const QVariantList&)>& visit) const override {
        for (const QVariantList& row : tables_.at(table).second)
            visit(row);
    }

private:
    static QString typeOf(const QString& column) {
        if (column.compare(u"id", Qt::CaseInsensitive) == 0)
            return u"Long Integer"_s;
        if (column == u"active")
            return u"Boolean"_s;
        if (column.startsWith(u"Break") || column.startsWith(u"TonsPerAcre") ||
            column.endsWith(u"FL") || column.startsWith(u"Average") ||
            column.endsWith(u"TonsPerAcre") || column == u"CanopyClosure" ||
            column == u"TreesPerAcre")
            return u"Double"_s;
        return u"Text"_s;
    }

    std::map<QString, std::pair<AccessTable, std::vector<QVariantList>>> tables_;
};

// One active book with an accented label and an extra column, one inactive book; a listed
// photo, an inactive one and one in the inactive book.
RowsInMemory oldCatalogue() {
    RowsInMemory source;
    source.addColumn(u"Books"_s, u"Region"_s, u"Text"_s);
    source.addColumn(u"Photos"_s, u"Photographer"_s, u"Text"_s);
    source.addRow(u"Books"_s, {{u"id"_s, qint64(1)},
                               {u"BookLabel"_s, u"Bénédicte"_s},
                               {u"BookDescription"_s, u"Séries de l'Est"_s},
                               {u"BreakInches1"_s, 0.25},
                               {u"BreakInches2"_s, 1.0},
                               {u"BreakInches3"_s, 3.0},
                               {u"BreakInches4"_s, 9.0},
                               {u"BreakInches5"_s, 20.0},
                               {u"BreakInches6"_s, 0.0},
                               {u"Region"_s, u"Nord"_s}});
    source.addRow(u"Books"_s,
                  {{u"id"_s, qint64(2)}, {u"BookLabel"_s, u"Off"_s}, {u"active"_s, qint64(0)}});
    source.addRow(u"Photos"_s, {{u"ID"_s, qint64(1)},
                                {u"BookLabel"_s, u"Bénédicte"_s},
                                {u"PhotoLabel"_s, u"é1"_s},
                                {u"GroupLabel"_s, u"Forêt"_s},
                                {u"TonsPerAcreBreak1"_s, 1.25},
                                {u"TonsPerAcreBreak2"_s, 0.5},
                                {u"TonsPerAcreBreak3"_s, 0.0},
                                {u"TonsPerAcreBreak4"_s, 12.345},
                                {u"TonsPerAcreBreak5"_s, 0.0},
                                {u"TonsPerAcreBreak6"_s, 0.0},
                                {u"TonsPerAcreBreak7"_s, 0.0},
                                {u"AverageDuffDepth"_s, -1.0},
                                {u"HerbTonsPerAcre"_s, 0.5},
                                {u"CanopyClosure"_s, 35.0},
                                {u"VegType"_s, u"PP"_s},
                                {u"PhotoPic"_s, u"p.jpg"_s},
                                {u"DataPic"_s, u""_s},
                                {u"Photographer"_s, u"Zoë"_s}});
    source.addRow(u"Photos"_s, {{u"ID"_s, qint64(2)},
                                {u"BookLabel"_s, u"Bénédicte"_s},
                                {u"PhotoLabel"_s, u"2"_s},
                                {u"active"_s, qint64(0)}});
    source.addRow(u"Photos"_s,
                  {{u"ID"_s, qint64(3)}, {u"BookLabel"_s, u"Off"_s}, {u"PhotoLabel"_s, u"3"_s}});
    return source;
}

std::optional<DatabaseError> importRefusal(const TableSource& source, const QString& target,
                                           bool replace) {
    try {
        importCatalogue(source, target, replace);
    } catch (const DatabaseError& error) {
        return error;
    }
    return std::nullopt;
}

QVariantList storedRow(const QString& path, const QString& statement) {
    QVariantList values;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"import-test"_s);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(statement) && query.next()) << statement.toStdString();
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i);
    }
    QSqlDatabase::removeDatabase(u"import-test"_s);
    return values;
}

} // namespace

// Values as stored, extra columns kept, and the programs then work on the result as on a
// catalogue of their own.
TEST(CatalogueImport, KeepsValuesAsStoredAndTheProgramsReadTheResult) {
    TestInstallation installation;
    const QString target = installation.cataloguePath();
    const ImportedCatalogue imported = importCatalogue(oldCatalogue(), target, false);
    EXPECT_EQ(imported.books, 2);
    EXPECT_EQ(imported.photos, 3);
    EXPECT_EQ(imported.activePhotos, 1);
    EXPECT_FALSE(imported.ownActiveQuery);
    EXPECT_EQ(imported.whyStandardQuery,
              u"its stored query qryactive cannot be read as one select statement"_s);

    // A Yes stays -1; Null stays apart from ""; extra columns and accents survive.
    EXPECT_EQ(
        storedRow(target, u"SELECT active, Region, BookDescription FROM Books WHERE id = 1"_s),
        (QVariantList{qint64(-1), u"Nord"_s, u"Séries de l'Est"_s}));
    const QVariantList off = storedRow(target, u"SELECT BookDescription FROM Books WHERE id = 2"_s);
    EXPECT_TRUE(off.value(0).isNull());
    const QVariantList photo = storedRow(
        target, u"SELECT DataPic, Photographer, AverageDuffDepth, TreesPerAcre FROM Photos "
                "WHERE ID = 1"_s);
    ASSERT_EQ(photo.size(), 4);
    EXPECT_FALSE(photo[0].isNull());
    EXPECT_EQ(photo[0].toString(), u""_s);
    EXPECT_EQ(photo[1].toString(), u"Zoë"_s);
    EXPECT_EQ(photo[2].toDouble(), -1.0);
    EXPECT_TRUE(photo[3].isNull());
    EXPECT_TRUE(QDir(installation.appDir())
                    .entryList({u"*.import-*"_s}, QDir::Files | QDir::Hidden)
                    .isEmpty());

    const test::ProgramOutput list = test::runCli(installation, {u"list"_s});
    ASSERT_EQ(list.exitCode, 0) << list.errors.toStdString();
    ASSERT_EQ(list.lines().size(), 2) << list.output.toStdString();
    EXPECT_EQ(list.lines()[1],
              u"Bénédicte/é1,Forêt,1.75,12.35,14.10,0.500,,N/A,,35,,PP,,,,,p.jpg,,00001.75,"
              "000012.35,000014.10,Bénédicte,N/A,,000000,000000.500,,,P1\r"_s);

    const test::ProgramOutput plate = test::runCli(installation, {u"plate"_s, u"--id"_s, u"1"_s});
    ASSERT_EQ(plate.exitCode, 0) << plate.errors.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(plate.output).object()[u"rows"_s].toArray();
    ASSERT_EQ(rows.size(), 18) << plate.output.toStdString(); // class 6 open-ended: no class 7
    EXPECT_EQ(rows[0].toArray(), (QJsonArray{"Average Duff Depth (in)", "N/A"}));
    EXPECT_EQ(rows[2].toArray(), (QJsonArray{"Vegetation Type", "PP"}));
    EXPECT_EQ(rows[9].toArray(), (QJsonArray{"\t0\"-.25\"", "1.25"}));

    const test::ProgramOutput choices = test::runCli(installation, {u"choices"_s});
    ASSERT_EQ(choices.exitCode, 0) << choices.errors.toStdString();
    const QJsonArray books = QJsonDocument::fromJson(choices.output).object()[u"books"_s].toArray();
    ASSERT_EQ(books.size(), 2); // All Books and the one active book
    EXPECT_EQ(books[1].toObject()[u"text"_s].toString(), u"Bénédicte, Séries de l'Est"_s);
}

// The old catalogue's own definition of the active photos is kept where the programs can use it.
TEST(CatalogueImport, KeepsTheFilesOwnActiveQueryWhereItServes) {
    TestInstallation installation;
    RowsInMemory source = oldCatalogue();
    // Photos of inactive books count too: 1 and 3 are active themselves.
    source.activeQuery = u"SELECT Photos.* FROM [Photos] WHERE (((Photos.active)=True))"_s;
    const ImportedCatalogue own = importCatalogue(source, installation.cataloguePath(), false);
    EXPECT_TRUE(own.ownActiveQuery) << own.whyStandardQuery.toStdString();
    EXPECT_EQ(own.activePhotos, 2);
    EXPECT_EQ(test::runCli(installation, {u"list"_s}).lines().size(), 3);

    source.activeQuery = u"SELECT Photos.ID FROM [Photos]"_s;
    const ImportedCatalogue narrow = importCatalogue(source, installation.cataloguePath(), true);
    EXPECT_FALSE(narrow.ownActiveQuery);
    EXPECT_TRUE(narrow.whyStandardQuery.startsWith(
        u"its stored query qryactive (SELECT Photos.ID FROM [Photos]) does not serve"_s))
        << narrow.whyStandardQuery.toStdString();
    EXPECT_EQ(narrow.activePhotos, 1);
    EXPECT_EQ(test::runCli(installation, {u"list"_s}).lines().size(), 2);
}

// A refused or failed import writes nothing and leaves the catalogue there as it was.
TEST(CatalogueImport, RefusesWithoutWritingAndKeepsTheCatalogueThere) {
    TestInstallation installation;
    const QString target = installation.cataloguePath();
    RowsInMemory lacking = oldCatalogue();
    lacking.dropColumn(u"Photos"_s, u"TotalFL"_s);
    lacking.dropColumn(u"Photos"_s, u"Oto3FL"_s);
    EXPECT_EQ(missingForCatalogue(lacking),
              QStringList{u"the columns TotalFL, Oto3FL of the table Photos"_s});
    const auto missing = importRefusal(lacking, target, true);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->message().contains(u"/old/Photo3.mdb is not a photo catalogue of the old "
                                            "suite: it lacks the columns TotalFL, Oto3FL"_s))
        << missing->message().toStdString();
    EXPECT_FALSE(QFile::exists(target));

    test::writeSmallCatalogue(target);
    const QByteArray ours = test::fileContents(target);
    const auto kept = importRefusal(oldCatalogue(), target, false);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->message().contains(target + u" exists already"_s))
        << kept->message().toStdString();
    EXPECT_TRUE(kept->message().contains(u"--force"_s));
    EXPECT_EQ(test::fileContents(target), ours);

    // A row the catalogue cannot hold (a book without a label) stops a forced import midway.
    RowsInMemory broken = oldCatalogue();
    broken.addRow(u"Books"_s, {{u"id"_s, qint64(3)}});
    const auto failed = importRefusal(broken, target, true);
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->message().contains(u"Row 3 of the table Books in /old/Photo3.mdb cannot "
                                           "be imported"_s))
        << failed->message().toStdString();
    EXPECT_EQ(test::fileContents(target), ours);
    EXPECT_EQ(QDir(installation.appDir()).entryList(QDir::Files).filter(u"Photo3"_s),
              QStringList{u"Photo3.db"_s});

    EXPECT_EQ(importCatalogue(oldCatalogue(), target, true).photos, 3);
    EXPECT_NE(test::fileContents(target), ours);
}

TEST(CatalogueImport, CommandRefusesFilesThatHoldNoOldCatalogue) {
    const QDir access(QString::fromUtf8(TARNWICK_ACCESS_TESTDATA));
    if (!access.exists(u"nwind.mdb"_s))
        GTEST_SKIP() << "the Access test files are not beside the sources: "
                     << TARNWICK_ACCESS_TESTDATA;
    TestInstallation installation;
    const QString nwind = access.filePath(u"nwind.mdb"_s);
    const test::ProgramOutput refused =
        test::runCli(installation, {u"catalogue"_s, u"import"_s, nwind, u"--force"_s});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errors.contains(nwind + u" is not a photo catalogue of the old suite: it "
                                                "lacks the table Books; the table Photos"_s))
        << refused.errors.toStdString();
    EXPECT_TRUE(QDir(installation.appDir()).entryList(QDir::Files).filter(u"Photo3"_s).isEmpty());

    const test::ProgramOutput inspected =
        test::runCli(installation, {u"catalogue"_s, u"inspect"_s, nwind});
    ASSERT_EQ(inspected.exitCode, 0) << inspected.errors.toStdString();
    const QJsonObject description = QJsonDocument::fromJson(inspected.output).object();
    EXPECT_EQ(description[u"format"_s].toString(), u"Jet 3"_s);
    EXPECT_FALSE(description[u"importable"_s].toBool(true));
    EXPECT_EQ(description[u"tables"_s].toArray().size(), 9);
    EXPECT_EQ(description[u"queries"_s].toArray().size(), 22);

    EXPECT_EQ(test::runCli(installation, {u"catalogue"_s, u"import"_s}).exitCode, 2);
    const test::ProgramOutput password =
        test::runCli(installation, {u"catalogue"_s, u"import"_s, nwind,
                                    u"--to=postgresql://me:secret@127.0.0.1/x"_s});
    EXPECT_EQ(password.exitCode, 2);
    EXPECT_TRUE(password.errors.contains(u"~/.pgpass"_s)) << password.errors.toStdString();
}

namespace {

// The old catalogue, and a run that dies (kill -9, a power cut) once the first photo is read.
class KilledWhileReadingPhotos final : public TableSource {
public:
    QString name() const override { return rows_.name(); }
    std::vector<AccessTable> tables() const override { return rows_.tables(); }
    QStringList storedQueries() const override { return rows_.storedQueries(); }
    QString storedQuerySql(const QString& query) const override {
        return rows_.storedQuerySql(query);
    }
    void readRows(const QString& table,
                  const std::function<void(const QVariantList&)>& visit) const override {
        rows_.readRows(table, [&](const QVariantList& row) {
            visit(row);
            if (table == u"Photos")
                ::kill(::getpid(), SIGKILL);
        });
    }

private:
    RowsInMemory rows_ = oldCatalogue();
};

} // namespace

TEST(CatalogueImport, AKillMidwayLeavesTheCatalogueThereWhole) {
    TestInstallation installation;
    const QString target = installation.cataloguePath();
    test::writeSmallCatalogue(target);
    const QByteArray ours = test::fileContents(target);
    const QStringList listed = test::runCli(installation, {u"list"_s}).lines();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(importCatalogue(KilledWhileReadingPhotos(), target, true),
                testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(test::fileContents(target), ours);
    EXPECT_EQ(test::runCli(installation, {u"list"_s}).lines(), listed);
    // The next import clears what the killed one left and replaces the catalogue.
    EXPECT_EQ(importCatalogue(oldCatalogue(), target, true).photos, 3);
    EXPECT_EQ(QDir(installation.appDir()).entryList(QDir::Files).filter(u"Photo3"_s),
              QStringList{u"Photo3.db"_s});
}

// The window imports on request, replacing the catalogue only on a Yes, and at start-up offers
// the old file when it is all the installation holds; either way the run goes on on the result.
TEST(CatalogueImport, TheWindowImportsOnRequestOrAtStartUpAndGoesOnWithTheResult) {
    const auto inMemory = [](const QString&, const RunControl&) -> std::unique_ptr<TableSource> {
        return std::make_unique<RowsInMemory>(oldCatalogue());
    };
    {
        TestInstallation installation;
        test::writeSmallCatalogue(installation.cataloguePath());
        AppState state(installation.paths());
        state.openOldCatalogue = inMemory;
        test::ScriptedDialogs dialogs;
        ASSERT_TRUE(initialiseCatalogue(state, dialogs));
        const QByteArray ours = test::fileContents(installation.cataloguePath());
        const qint64 shownBefore = state.activePhotoSet.recordCount();
        int refreshed = 0;
        // A file that is no old catalogue is refused before the question.
        state.openOldCatalogue = [](const QString&,
                                    const RunControl&) -> std::unique_ptr<TableSource> {
            auto lacking = std::make_unique<RowsInMemory>(oldCatalogue());
            lacking->dropColumn(u"Photos"_s, u"TotalFL"_s);
            return lacking;
        };
        dialogs.fileNext(u"/old/Photo3.mdb"_s);
        EXPECT_FALSE(importOldCatalogue(state, dialogs, [&] { ++refreshed; }));
        ASSERT_EQ(dialogs.shown().size(), 2u); // the file dialog, then the refusal
        EXPECT_EQ(dialogs.shown().back().kind, u"critical"_s);
        EXPECT_TRUE(dialogs.shown().back().text.contains(u"lacks the column TotalFL"_s));
        state.openOldCatalogue = inMemory;
        dialogs.fileNext(u"/old/Photo3.mdb"_s);
        dialogs.answerNext(Answer::No);
        EXPECT_FALSE(importOldCatalogue(state, dialogs, [&] { ++refreshed; }));
        EXPECT_EQ(test::fileContents(installation.cataloguePath()), ours);
        EXPECT_EQ(state.activePhotoSet.recordCount(), shownBefore);

        dialogs.fileNext(u"/old/Photo3.mdb"_s);
        dialogs.answerNext(Answer::Yes);
        EXPECT_TRUE(importOldCatalogue(state, dialogs, [&] { ++refreshed; }));
        EXPECT_TRUE(dialogs.allAnswersUsed());
        EXPECT_EQ(refreshed, 1);
        ASSERT_EQ(state.activePhotoSet.recordCount(), 1);
        EXPECT_EQ(state.activePhotoSet.text(0, u"PhotoLabel"), u"é1"_s);
        EXPECT_EQ(state.statusLine.panelText(StatusLine::Message),
                  u"Imported 2 books and 3 photos (1 active) from Photo3.mdb"_s);
        const auto asked = dialogs.shown();
        ASSERT_GE(asked.size(), 2u);
        EXPECT_EQ(asked[asked.size() - 1].kind, u"warningQuestion"_s);
        EXPECT_TRUE(asked.back().text.contains(installation.cataloguePath()));
    }
    {
        TestInstallation installation;
        QFile old(installation.paths().file(u"Photo3.mdb"_s));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.close();
        AppState state(installation.paths());
        state.openOldCatalogue = inMemory;
        QStringList progress;
        state.showStartupProgress = [&](const QString& text) { progress << text; };
        test::ScriptedDialogs dialogs;
        dialogs.answerNext(Answer::Yes);
        ASSERT_TRUE(initialiseCatalogue(state, dialogs));
        EXPECT_EQ(progress, QStringList{u"Importing "_s + old.fileName() + u"..."_s});
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_TRUE(dialogs.shown().front().text.contains(old.fileName()));
        EXPECT_TRUE(dialogs.shown().front().text.contains(installation.cataloguePath()));
        ASSERT_EQ(state.activePhotoSet.recordCount(), 1);
        EXPECT_EQ(state.activePhotoSet.text(0, u"BookLabel"), u"Bénédicte"_s);
    }
}
