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
    int exitCode = -1;
    bool finished = false;
    qint64 milliseconds = 0;
    QString out;
    QString err;
};

// How many colours a band of rows holds: a blank area has a handful.
int coloursIn(const QImage &image, int fromY, int toY)
{
    QSet<QRgb> colours;
    for (int y = fromY; y < toY; ++y) {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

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
    Run start(const QStringList &arguments);
    QString demoUrl() const;
    QString shotPath() const;
    bool makeDemo();
    QString shotFault(const QSize &size, int from, int to);
    QString outsideUnit();
    bool makeFaultyDemo(const QStringList &fault);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_Host::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

QString tst_Host::demoUrl() const
{
    return QStringLiteral("sqlite:") + m_dir->filePath(QStringLiteral("demo.db"));
}

QString tst_Host::shotPath() const
{
    return m_dir->filePath(QStringLiteral("shot.png"));
}

Run tst_Host::start(const QStringList &arguments)
{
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

// The demo database, made by a first start that leaves its screenshot.
bool tst_Host::makeDemo()
{
    return start({QStringLiteral("--database"), demoUrl(), QStringLiteral("--screenshot"), shotPath()}).exitCode == 0;
}

// What is wrong with the screenshot: not of the size (none: a dialog's), or
// too few colours in a band of rows (in percent of its height) that must hold text.
QString tst_Host::shotFault(const QSize &size, int from, int to)
{
    const QImage shot(shotPath());
    QFile::remove(shotPath());
    const bool sized = size.isValid()
            ? qAbs(shot.width() - size.width()) <= 100 && qAbs(shot.height() - size.height()) <= 100
            : shot.width() >= 400 && shot.width() < 1000 && shot.height() >= 300 && shot.height() < 700;
    const int colours = shot.isNull() ? 0 : coloursIn(shot, shot.height() * from / 100, shot.height() * to / 100);
    return sized && colours > 50 ? QString() : QStringLiteral("%1x%2, %3 colours").arg(shot.width()).arg(shot.height()).arg(colours);
}

// Whatever the demo database lists first among the outside companies.
QString tst_Host::outsideUnit()
{
    QString name;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outsideUnit"));
        db.setDatabaseName(m_dir->filePath(QStringLiteral("demo.db")));
        QSqlQuery query(db);
        if (db.open() && query.exec(QStringLiteral("SELECT c_name FROM t_prod_units WHERE b_is_side ORDER BY id")) && query.next())
            name = query.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outsideUnit"));
    return name;
}

// The demo database, made by a first start, with the fault done to one of its files.
bool tst_Host::makeFaultyDemo(const QStringList &fault)
{
    if (!makeDemo() || !QFile::remove(shotPath()))
        return false;
    const QString file = m_dir->filePath(fault.at(1));
    if (fault.at(0) == QLatin1String("damage")) {
        // The second page holds the first table of the file.
        QByteArray noise(4096, Qt::Uninitialized);
        QRandomGenerator(9).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        QFile damaged(file);
        return damaged.open(QIODevice::ReadWrite) && damaged.seek(4096) && damaged.write(noise) == noise.size();
    }
    bool dropped = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fault"));
        db.setDatabaseName(file);
        dropped = db.open();
        for (const QString &table : fault.mid(2))
            dropped = dropped && QSqlQuery(db).exec(QStringLiteral("DROP TABLE ") + table);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fault"));
    return dropped;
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
            << QStringList{QStringLiteral("--database"), QStringLiteral("sqlite:relative.db"),
                           QStringLiteral("--user"), QStringLiteral("operator"), QStringLiteral("--password"),
                           QStringLiteral("operator"), QStringLiteral("--screenshot"), QStringLiteral("shot.png")}
            << QSize(1000, 700) << 10 << 85;
    // An outside unit is one of those the list does not select by itself, so
    // an editor that stayed hidden or showed another unit would be seen under the list.
    QTest::newRow("editor") << QStringList{QStringLiteral("--show-unit"), QStringLiteral("@OUTSIDE@")}
                            << QSize(1000, 700) << 50 << 90;
    // The dialog, not the main window behind it: smaller, yet big enough for its tree and buttons.
    QTest::newRow("product dialog")
            << QStringList{QStringLiteral("--show-unit"), QStringLiteral("@OUTSIDE@"), QStringLiteral("--show-products")}
            << QSize() << 10 << 90;
}

void tst_Host::showsThePicture()
{
    QFETCH(QStringList, arguments);
    QFETCH(QSize, size);
    QFETCH(int, from);
    QFETCH(int, to);
    QVERIFY(makeDemo());
    QCOMPARE(shotFault(QSize(1000, 700), 10, 85), QString());
    const QString unit = outsideUnit();
    QVERIFY2(!unit.isEmpty(), "the demo database lists no outside unit");
    arguments.replaceInStrings(QStringLiteral("@OUTSIDE@"), unit);
    if (!arguments.contains(QStringLiteral("--database")))
        arguments << QStringLiteral("--database") << demoUrl() << QStringLiteral("--screenshot") << shotPath();
    const Run run = start(arguments);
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
    // Done to the demo database first: "damage <file>" or "drop <file> <tables>".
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
        QVERIFY2(makeFaultyDemo(fault.split(QLatin1Char(' '))), qPrintable(fault));
    message.replace(QStringLiteral("@DIR@"), m_dir->path());

    if (!arguments.contains(QStringLiteral("--database")))
        arguments << QStringLiteral("--database") << demoUrl();
    // The program's own texts are English in English; by default it speaks Russian.
    if (!arguments.contains(QStringLiteral("--lang")))
        arguments << QStringLiteral("--lang") << QStringLiteral("en");
    arguments.replaceInStrings(QStringLiteral("@DIR@"), m_dir->path());
    QFile empty(m_dir->filePath(QStringLiteral("empty.db")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    arguments << QStringLiteral("--screenshot") << shotPath();
    const Run run = start(arguments);
    QVERIFY2(run.finished, "the program waited for something");
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QStringLiteral("secretpw")), qPrintable(run.err));
    QVERIFY(run.milliseconds < 20000);
    QVERIFY(!QFile::exists(shotPath()));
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
