/*
 * Builds the started engine the tests share. Recorded is one process-wide log that the recording
 * device and the replaced platform hooks append to, and StubTextures answers the engine's texture
 * queries from a plain vector. SetUp clears the log and swaps the message-box, drive and folder
 * hooks before KX_InitEngine(64). It installs the device and the texture table after that call,
 * then makes the 640x480 viewport, an 8-entry light list and a camera. TearDown frees these and
 * restores the default hooks so that no test's hooks outlive it.
 */
#include "umbrek/vastrel/tests/engine_fixture.h"

namespace umbrek::vastrel::test {

// at() throws on a number outside the table; an empty name is reported as a null name.
TextureInfo StubTextures::info(int number) const {
    const StubTexture& t = textures.at(std::size_t(number));
    return {t.name.empty() ? nullptr : t.name.c_str(), t.width, t.height, t.sScale, t.tScale};
}

void StubTextures::resetLastUsed() {
    for (StubTexture& t : textures) t.lastUsed = 0;
}

// A function-local static, so the captureless lambdas stored in the function-pointer hooks can
// reach it.
Recorded& recorded() {
    static Recorded r;
    return r;
}

void installRecordingDevice() {
    DeviceOps& ops = engine().device;
    ops.drawFaces = [](Face* faces, Vertex* vertices, ScreenVertex* screen, int count) {
        DrawCall call{faces, vertices, screen, count, {}};
        // The directions are copied at call time, since the frame start empties the light list;
        // the record keeps them after the list changes.
        const LightList& active = engine().activeLights;
        for (int i = 0; i < active.count; ++i) {
            const int* d = active.lights[std::size_t(i)].direction;
            call.lightDirections.push_back({d[0], d[1], d[2]});
        }
        recorded().draws.push_back(call);
    };
    ops.setClipWindow = [](int x1, int y1, int x2, int y2) {
        recorded().clipWindows.push_back({x1, y1, x2, y2});
    };
    ops.lightVertex = KX_LightVertex;
}

void EngineFixture::SetUp() {
    recorded() = Recorded{};
    PlatformHooks& hooks = platformHooks();
    hooks.messageBox = [](const char* text, const char* caption) {
        recorded().messageBoxes.emplace_back(text, caption);
    };
    hooks.currentDrive = [] { return recorded().drive; };
    hooks.currentFolder = [] { return recorded().folder; };
    ASSERT_EQ(KX_InitEngine(64), 0);
    installRecordingDevice();
    engine().textures = &textures;
    ASSERT_EQ(KX_NewViewport(viewport, 0, 0, 639, 479, 0), 0);
    KX_SetViewport(viewport);
    ASSERT_EQ(KX_InitLightList(engine().activeLights, 8), 0);
    camera = KX_InitCamera(KX_NewCamera());
    ASSERT_NE(camera, nullptr);
}

void EngineFixture::TearDown() {
    KX_FreeCamera(camera);
    KX_FreeViewport(viewport);
    KX_FreeMaterials();
    KX_FreeEngineBuffers();
    engine().textures = nullptr;
    platformHooks() = defaultPlatformHooks();
}

std::unique_ptr<Model> segmentModel(const std::vector<Vec3>& points) {
    auto model = std::make_unique<Model>();
    Segment& seg = model->segments.emplace_back();
    // Both vectors are sized before any address is taken, so the face corners and screen links
    // stay valid.
    seg.vertices.resize(points.size());
    seg.screen.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        seg.vertices[i].x = points[i].x, seg.vertices[i].y = points[i].y;
        seg.vertices[i].z = points[i].z;
        seg.vertices[i].normal[2] = -1023;
        seg.vertices[i].screen = &seg.screen[i];
    }
    // Fewer than three points give a segment with no face.
    if (points.size() >= 3) {
        Face& f = seg.faces.emplace_back();
        for (int k = 0; k < 3; ++k) f.corner[k] = &seg.vertices[std::size_t(k)];
        f.flags = faceFront;
    }
    KX_ComputeModelBoxes(*model);
    return model;
}

} // namespace umbrek::vastrel::test
