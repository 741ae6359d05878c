#pragma once

#include <QIcon>
#include <QList>

// The 11 images of the element tree (16 x 15 pixels), drawn by the program: bus, node,
// message, signal, message of several senders, signal outside its message, the three
// groups, empty message, empty message of several senders.
QList<QIcon> TreeImages();
