/*
 * Runs a long job on a worker thread while a local event loop keeps the interface responsive, and
 * returns only once the thread has ended. The two threads share just two atomics: the worker
 * stores its progress and reads the stop flag, while a timer here copies the progress to the
 * dialog and Annulla sets the flag.
 */
#include "praticawindow/paperprogress.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>

namespace brisola::app {

bool runWithProgress(QWidget *window, const QString &label,
    const std::function<void(const declarations::PaperProgress &)> &work)
{
    std::atomic<int> permille { 0 };
    std::atomic<bool> stop { false };
    const declarations::PaperProgress progress = [&permille, &stop](double done) {
        // A fraction from 0 to 1 becomes thousandths: 0.25 is stored as 250.
        permille.store(static_cast<int>(done * 1000.0));
        return !stop.load();
    };
    std::unique_ptr<QThread> thread(QThread::create([&work, &progress] { work(progress); }));

    // The window's own widgets, disabled while the paper is made; other
    // windows stay usable. Not modal, so nothing waits on a box meanwhile.
    QList<QPointer<QWidget>> disabled;
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Children already disabled are left out, so they stay disabled afterwards.
        if (child->isWindow() || !child->isEnabled())
            continue;
        child->setEnabled(false);
        disabled << child;
    }

    QProgressDialog dialog(label, QStringLiteral("Annulla"), 0, 1000, window);
    dialog.setObjectName(QStringLiteral("progressDialog_carta"));
    dialog.setWindowTitle(QStringLiteral("Brisola"));
    dialog.setWindowModality(Qt::NonModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(500);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&stop] { stop.store(true); });

    QEventLoop loop;
    // Queued to this thread, so work that ends before exec() still quits the loop.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, &dialog,
        [&dialog, &permille] { dialog.setValue(std::min(999, permille.load())); });
    thread->start();
    tick.start();
    loop.exec();
    // finished comes before the thread has fully ended, and destroying a running QThread aborts.
    thread->wait();
    tick.stop();
    dialog.hide();
    for (const QPointer<QWidget> &child : disabled) {
        if (child)
            child->setEnabled(true);
    }
    // False after a cancel, even if the work ran to its end.
    return !stop.load();
}

} // namespace brisola::app
