// Starts the real program as a person would, without a screen, and judges
// it by its exit status, its messages and the picture it leaves.

#include <QtTest>

#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

struct Run
{
    bool finished = false;
    int exitCode = -1;
    qint64 milliseconds = 0;
    QString out;
    QString err;
};

} // namespace

class tst_Host : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void showsThePicture_data();
    void showsThePicture();
    void refusesWithoutAPicture_data();
    void refusesWithoutAPicture();
    void carriesTheImagesTheLibraryNames();

private:
    Run start(QStringList arguments);
    QString shotFault(const QSize &size, int from, int to);
    QString sqlite(const QString &file, const QStringList &statements);
    bool spoilDemo(const QString &fault);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_Host::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

// Runs the program on the demo database and with a screenshot in the test's
// folder, unless the arguments say otherwise.
Run tst_Host::start(QStringList arguments)
{
    const QMap<QString, QString> defaults = {{"--database", "sqlite:@DIR@/demo.db"}, {"--screenshot", "@DIR@/shot.png"}};
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        if (!arguments.contains(it.key()))
            arguments << it.key() << it.value();
    }
    arguments.replaceInStrings(QStringLiteral("@DIR@"), m_dir->path());
    QProcess process;
    // Nothing of the person running the tests is read or written.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir->filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("VARKOLIN_DATABASE_URL"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir->path());
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(VARKOLIN_HOST_FILE), arguments);
    Run run;
    run.finished = process.waitForFinished(60000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.milliseconds = clock.elapsed();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// What is wrong with the screenshot, which it removes: not of the size (none:
// a dialog's), or too few colours in a band of rows (in percent of its
// height) that must hold text, where a blank area has a handful.
QString tst_Host::shotFault(const QSize &size, int from, int to)
{
    const QImage shot(m_dir->filePath(QStringLiteral("shot.png")));
    QFile::remove(m_dir->filePath(QStringLiteral("shot.png")));
    const bool sized = size.isValid()
            ? qAbs(shot.width() - size.width()) <= 100 && qAbs(shot.height() - size.height()) <= 100
            : shot.width() >= 400 && shot.width() < 1000 && shot.height() >= 300 && shot.height() < 700;
    QSet<QRgb> colours;
    for (int y = shot.height() * from / 100; y < shot.height() * to / 100; ++y) {
        for (int x = 0; x < shot.width(); ++x)
            colours.insert(shot.pixel(x, y));
    }
    return sized && colours.size() > 50 ? QString() : QStringLiteral("%1x%2, %3 colours").arg(shot.width()).arg(shot.height()).arg(colours.size());
}

// Runs the statements on the SQLite file in the test's folder: the first
// value the last one gives ("" when none), a null string when one fails.
QString tst_Host::sqlite(const QString &file, const QStringList &statements)
{
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
        db.setDatabaseName(m_dir->filePath(file));
        QSqlQuery query(db);
        bool ran = db.open();
        for (const QString &statement : statements)
            ran = ran && query.exec(statement);
        result = !ran ? QString() : query.next() ? query.value(0).toString() : QStringLiteral("");
    }
    QSqlDatabase::removeDatabase(QStringLiteral("direct"));
    return result;
}

// Makes the demo database by a first start, then does the fault to one of its
// files: "damage <file>" or "drop <file> <tables>".
bool tst_Host::spoilDemo(const QString &fault)
{
    const QStringList words = fault.split(QLatin1Char(' '));
    if (start({}).exitCode != 0 || !QFile::remove(m_dir->filePath(QStringLiteral("shot.png"))))
        return false;
    QStringList drops;
    for (const QString &table : words.mid(2))
        drops << QStringLiteral("DROP TABLE ") + table;
    if (words.at(0) == QLatin1String("drop"))
        return !sqlite(words.at(1), drops).isNull();
    // The second page holds the first table of the file.
    QByteArray noise(4096, Qt::Uninitialized);
    QRandomGenerator(9).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    QFile damaged(m_dir->filePath(words.at(1)));
    return damaged.open(QIODevice::ReadWrite) && damaged.seek(4096) && damaged.write(noise) == noise.size();
}

void tst_Host::showsThePicture_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QSize>("size");
    // The band of the picture, in percent of its height, that must hold text.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Between the toolbar and the status bar: a list of units, not an empty frame.
    // The second start finds the demo database made by the first and must
    // neither make it again nor fill it twice.
    QTest::newRow("demo database, again") << QStringList() << QSize(1000, 700) << 10 << 85;
    // A path on the command line is where the person stands, not where the driver would look.
    QTest::newRow("relative database, another user")
            << QStringList{"--database", "sqlite:relative.db", "--user", "operator", "--password", "operator",
                           "--screenshot", "shot.png"}
            << QSize(1000, 700) << 10 << 85;
    // An outside unit is one of those the list does not select by itself, so
    // an editor that stayed hidden or showed another unit would be seen under the list.
    QTest::newRow("editor") << QStringList{"--show-unit", "@OUTSIDE@"} << QSize(1000, 700) << 50 << 90;
    // The dialog, not the main window behind it: smaller, yet big enough for its tree and buttons.
    QTest::newRow("product dialog") << QStringList{"--show-unit", "@OUTSIDE@", "--show-products"} << QSize() << 10 << 90;
}

void tst_Host::showsThePicture()
{
    QFETCH(QStringList, arguments);
    QFETCH(QSize, size);
    QFETCH(int, from);
    QFETCH(int, to);
    QCOMPARE(start({}).exitCode, 0);
    QCOMPARE(shotFault(QSize(1000, 700), 10, 85), QString());
    const QString unit = sqlite(QStringLiteral("demo.db"), {"SELECT c_name FROM t_prod_units WHERE b_is_side ORDER BY id"});
    QVERIFY2(!unit.isEmpty(), "the demo database lists no outside unit");
    const Run run = start(arguments.replaceInStrings(QStringLiteral("@OUTSIDE@"), unit));
    QVERIFY2(run.finished, "the program did not finish within a minute");
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(run.out.contains(QStringLiteral("shot.png")));
    QCOMPARE(QFile::exists(m_dir->filePath(QStringLiteral("relative.db"))), arguments.contains("sqlite:relative.db"));
    QCOMPARE(shotFault(size, from, to), QString());
}

void tst_Host::refusesWithoutAPicture_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Done to the demo database first, as spoilDemo() reads it.
    QTest::addColumn<QString>("fault");
    const auto row = [](const char *name, const QStringList &arguments, int exitCode, const QString &message,
                        const QString &fault = QString()) {
        QTest::newRow(name) << arguments << exitCode << message << fault;
    };
    row("wrong password", {"--user", "admin", "--password", "nope"}, 1, "Wrong login or password");
    row("unknown user", {"--user", "nobody"}, 1, "Wrong login or password");
    // Nothing listens on port 1: the refusal must come at once, and the
    // password must not reach the message.
    row("unreachable server", {"--database", "postgresql://u:secretpw@127.0.0.1:1/x", "--user", "u", "--password", "p"},
        1, "127.0.0.1");
    row("server without credentials", {"--database", "postgresql://u:secretpw@127.0.0.1:1/x"}, 1, "127.0.0.1");
    // Mistyped without "@": whether "secretpw" is a port or a password cannot be known.
    row("password without host", {"--database", "postgresql://u:secretpw/x"}, 1, "malformed");
    // Somebody's file: it is neither filled with the demo nor created unasked.
    row("existing file without tables", {"--database", "sqlite:@DIR@/empty.db"}, 1, "no Varkolin tables");
    row("wrong password, in Russian", {"--lang", "ru", "--user", "admin", "--password", "nope"}, 1, "Неверное имя или пароль");
    row("unknown language", {"--lang", "de"}, 2, "--lang");
    row("unknown unit", {"--show-unit", "No such unit"}, 1, "No such unit");
    row("products without a unit", {"--show-products"}, 2, "--show-unit");
    row("missing module", {"--module", "/nonexistent/libModule.so"}, 1, "/nonexistent/libModule.so");
    row("missing driver", {"--driver", "/nonexistent/libDriver.so"}, 1, "/nonexistent/libDriver.so");
    row("empty database URL", {"--database", ""}, 2, "--database");
    // Each was once shown as a list without units, or as a wrong password.
    row("damaged main file", {}, 1, "@DIR@/demo.db is damaged", "damage demo.db");
    row("damaged sys file", {}, 1, "@DIR@/demo.sys.db is damaged", "damage demo.sys.db");
    row("no users table", {}, 1, "missing: sys.t_user.", "drop demo.sys.db t_user");
    row("no rights, settings and panels tables", {}, 1, "missing: sys.t_user_right, sys.t_user_attr, sys.t_panel.",
        "drop demo.sys.db t_user_right t_user_attr t_panel");
}

void tst_Host::refusesWithoutAPicture()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, fault);
    if (!fault.isEmpty())
        QVERIFY2(spoilDemo(fault), qPrintable(fault));
    QFile empty(m_dir->filePath(QStringLiteral("empty.db")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    // The program's own texts are English in English; by default it speaks Russian.
    if (!arguments.contains(QStringLiteral("--lang")))
        arguments << QStringLiteral("--lang") << QStringLiteral("en");
    const Run run = start(arguments);
    QVERIFY2(run.finished, "the program waited for something");
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message.replace(QStringLiteral("@DIR@"), m_dir->path())), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QStringLiteral("secretpw")), qPrintable(run.err));
    QVERIFY(run.milliseconds < 20000);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("shot.png"))));
    QCOMPARE(QFileInfo(empty.fileName()).size(), qint64(0));
}

// The library only names these images; a wrong name would leave a blank button.
void tst_Host::carriesTheImagesTheLibraryNames()
{
    const QStringList names = QStringLiteral(":/commonIcon/NEW :/commonIcon/EDIT :/commonIcon/DELETE :/commonIcon/CHECK "
            ":/Icons/TYPE :/Icons/V_PRODUCT :/Icons/PRODMAIN :/Icons/VERSION :/Icons/search.png :/Icons/left.png "
            ":/Icons/right.png :/Icons/filesave.png :/Icons/fileprint.png :/Icons/exportpdf.png :/Icons/Preview.png "
            ":/Icons/save_to_base.png").split(QLatin1Char(' '));
    for (const QString &name : names) {
        const QImage image(name);
        QVERIFY2(!image.isNull() && image.width() >= 16 && image.width() <= 32 && image.width() == image.height(),
                 qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(tst_Host)
#include "tst_host.moc"
