#pragma once

#include <QString>

// What the machine offers to draw with. Without a graphics processor, OpenGL and Vulkan are
// emulated on the processor (Mesa's llvmpipe): loading that stack and compiling its shaders
// costs more than Qt Quick's own software renderer spends drawing these flat 2D views.
namespace GraphicsDevices {

// True when `devFolder` (the system's /dev by default) holds a graphics processor's device: a
// DRM render node (dri/renderD*) or NVIDIA's driver node (nvidia0).
bool hasGraphicsProcessor(const QString &devFolder = QStringLiteral("/dev"));

// True when the user chose a scene graph backend or graphics API themselves (QT_QUICK_BACKEND,
// QSG_RHI_BACKEND), which the application then leaves alone.
bool sceneGraphChosenByUser();

} // namespace GraphicsDevices
