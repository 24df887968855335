#!/usr/bin/env python3
"""Writes the mobile-controls bundle's scene texts: mainData.txt (the managers and
level 0, the joystick scene) and level1.txt (the tap-control scene). The managers are
the joints bundle's (every global slot), with this bundle's scripts, images and levels.
Run from this folder: python3 mobile_layout.py"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
JOINTS = os.path.join(HERE, "..", "joints", "mainData.txt")

CUBE, SPHERE, CAPSULE = 10202, 10200, 10205
SA = "VantaEngine.StandardAssets.dll"
GAME = "Morva.dll"
IGNORE_RAYCAST = 2


def managers():
    """Objects 1-17 of the joints bundle with this bundle's scripts and levels."""
    lines = open(JOINTS).read().split("\n")
    start = next(i for i, l in enumerate(lines) if l.startswith("object 1 PlayerSettings"))
    end = next(i for i, l in enumerate(lines) if l.startswith("object 17 Physics2DSettings"))
    after = next(i for i in range(end + 1, len(lines)) if lines[i].startswith("object ") or lines[i].startswith("#"))
    out = lines[start:after]
    text = "\n".join(out)
    old_scripts = text[text.index("object 6 RiziManager"):text.index("object 7 GraphicsSettings")]
    text = text.replace(old_scripts, "\n".join([
        "object 6 RiziManager",
        "  int32 m_Scripts 0",
        "  int32 m_AssemblyNames 4",
        '  string data "VantaEngine.dll"',
        '  string data "VantaEngine.UI.dll"',
        '  string data "%s"' % SA,
        '  string data "%s"' % GAME]) + "\n")
    text = text.replace('  int32 levels 1\n  string data "Assets/Scenes/Joints.scene"',
                        '  int32 levels 3\n  string data "Assets/Scenes/MobileJoysticks.scene"\n'
                        '  string data "Assets/Scenes/MobileTapControl.scene"\n'
                        '  string data "Assets/Scenes/CameraHelpers.scene"')
    assert "MobileTapControl" in text
    # Portrait content: the accelerometer's axes reach scripts unturned.
    assert "  int32 defaultScreenOrientation 1\n" in text
    text = text.replace("  int32 defaultScreenOrientation 1\n", "  int32 defaultScreenOrientation 0\n", 1)
    return text


class Scene:
    def __init__(self):
        self.out = []
        self.scripts = {}
        self.next_script = 120

    def w(self, *lines):
        self.out.extend(lines)

    def comment(self, text):
        for line in text.strip().split("\n"):
            self.w("# " + line)

    def script(self, name, assembly):
        if name in self.scripts:
            return self.scripts[name]
        sid = self.next_script
        self.next_script += 1
        self.scripts[name] = sid
        self.w("object %d RiziScript" % sid, '  string m_Name "%s"' % name, '  string m_Script ""',
               '  string m_PathName "Assets/Standard Assets/%s.cs"' % name, "  int32 m_ExecutionOrder 0",
               "  uint32 m_PropertiesHash 0", '  string m_ClassName "%s"' % name, '  string m_Namespace ""',
               '  string m_AssemblyName "%s"' % assembly, "  bool m_IsEditorScript 0", "  align")
        return sid

    def game_object(self, gid, name, components, layer=0, active=True):
        self.w("object %d GameObject" % gid, "  int32 m_Component %d" % len(components))
        for cls, cid in components:
            self.w("  int32 first %d" % cls, "  pptr second 0 %d" % cid)
        self.w("  uint32 m_Layer %d" % layer, '  string m_Name "%s"' % name, "  uint16 m_Tag 0",
               "  bool m_IsActive %d" % (1 if active else 0))

    def transform(self, tid, gid, position=(0, 0, 0), rotation=(0, 0, 0, 1), scale=(1, 1, 1), children=(),
                  father=0):
        self.w("object %d Transform" % tid, "  pptr m_GameObject 0 %d" % gid,
               "  quaternion m_LocalRotation %s" % " ".join(fmt(v) for v in rotation),
               "  vector3 m_LocalPosition %s" % " ".join(fmt(v) for v in position),
               "  vector3 m_LocalScale %s" % " ".join(fmt(v) for v in scale),
               "  int32 m_Children %d" % len(children))
        for c in children:
            self.w("  pptr data 0 %d" % c)
        self.w("  pptr m_Father 0 %d" % father)

    def mesh(self, fid, rid, gid, mesh, material):
        self.w("object %d MeshFilter" % fid, "  pptr m_GameObject 0 %d" % gid, "  pptr m_Mesh 1 %d" % mesh,
               "object %d MeshRenderer" % rid, "  pptr m_GameObject 0 %d" % gid, "  bool m_Enabled 1",
               "  bool m_CastShadows 0", "  bool m_ReceiveShadows 0", "  uint8 m_LightmapIndex 255",
               "  float x 1", "  float y 1", "  float z 0", "  float w 0", "  int32 m_Materials 1",
               "  pptr data 0 %d" % material, "  int32 m_SubsetIndices 0", "  pptr m_StaticBatchRoot 0 0",
               "  bool m_UseLightProbes 0", "  align", "  pptr m_LightProbeAnchor 0 0", "  align",
               "  uint32 m_SortingLayerID 0", "  int16 m_SortingOrder 0", "  align")

    def box(self, cid, gid, size=(1, 1, 1)):
        self.w("object %d BoxCollider" % cid, "  pptr m_GameObject 0 %d" % gid, "  pptr m_Material 0 0",
               "  bool m_IsTrigger 0", "  bool m_Enabled 1", "  align", "  align",
               "  vector3 m_Size %s" % " ".join(fmt(v) for v in size), "  vector3 m_Center 0 0 0")

    def sphere(self, cid, gid, radius):
        self.w("object %d SphereCollider" % cid, "  pptr m_GameObject 0 %d" % gid, "  pptr m_Material 0 0",
               "  bool m_IsTrigger 0", "  bool m_Enabled 1", "  align", "  align",
               "  float m_Radius %s" % fmt(radius), "  vector3 m_Center 0 0 0")

    def body(self, bid, gid, mass=1.0):
        self.w("object %d Rigidbody" % bid, "  pptr m_GameObject 0 %d" % gid, "  float m_Mass %s" % fmt(mass),
               "  float m_Drag 0", "  float m_AngularDrag 0.05", "  bool m_UseGravity 1", "  bool m_IsKinematic 0",
               "  uint8 m_Interpolate 0", "  align", "  int32 m_Constraints 0", "  int32 m_CollisionDetection 0")

    def controller(self, cid, gid):
        self.w("object %d CharacterController" % cid, "  pptr m_GameObject 0 %d" % gid, "  float m_Height 2",
               "  float m_Radius 0.5", "  float m_SlopeLimit 45", "  float m_StepOffset 0.3",
               "  float m_SkinWidth 0.08", "  float m_MinMoveDistance 0", "  vector3 m_Center 0 0 0")

    def camera(self, cid, gid, rect=(0, 0, 1, 1), depth=-1.0):
        self.w("object %d Camera" % cid, "  pptr m_GameObject 0 %d" % gid, "  uint8 m_Enabled 1", "  align",
               "  uint32 m_ClearFlags 2", "  float r 0", "  float g 0", "  float b 0", "  float a 1",
               "  float x %s" % fmt(rect[0]), "  float y %s" % fmt(rect[1]), "  float width %s" % fmt(rect[2]),
               "  float height %s" % fmt(rect[3]), "  float near 0.3", "  float far 1000", "  float fieldOfView 60",
               "  bool orthographic 0", "  align", "  float orthographicSize 5", "  float m_Depth %s" % fmt(depth),
               "  uint32 m_Bits 4294967295", "  int32 m_RenderingPath -1", "  pptr m_TargetTexture 0 0",
               "  uint32 m_TargetDisplay 0", "  bool m_HDR 0", "  bool m_OcclusionCulling 0", "  align",
               "  float m_StereoConvergence 10", "  float m_StereoSeparation 0.022")

    def gui_layer(self, lid, gid):
        self.w("object %d GUILayer" % lid, "  pptr m_GameObject 0 %d" % gid, "  uint8 m_Enabled 1", "  align")

    def gui_texture(self, tid, gid, texture, inset, color=(0.5, 0.5, 0.5, 0.5)):
        self.w("object %d GUITexture" % tid, "  pptr m_GameObject 0 %d" % gid, "  uint8 m_Enabled 1", "  align",
               "  pptr m_Texture 0 %d" % texture, "  color m_Color %s" % " ".join(fmt(v) for v in color),
               "  color m_PixelInset %s" % " ".join(fmt(v) for v in inset), "  int32 m_LeftBorder 0",
               "  int32 m_RightBorder 0", "  int32 m_TopBorder 0", "  int32 m_BottomBorder 0")

    def behaviour(self, bid, gid, script, fields=(), enabled=True):
        self.w("object %d RiziBehaviour" % bid, "  pptr m_GameObject 0 %d" % gid,
               "  uint8 m_Enabled %d" % (1 if enabled else 0), "  align", "  pptr m_Script 0 %d" % script,
               '  string m_Name ""', "  align")
        for f in fields:
            self.w("  " + f)

    def text(self):
        return "\n".join(self.out) + "\n"


def fmt(v):
    if isinstance(v, float):
        s = ("%.7f" % v).rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


def quat_x(degrees):
    import math
    h = math.radians(degrees) / 2
    return (round(math.sin(h), 7), 0.0, 0.0, round(math.cos(h), 7))


def common(s, camera_position, camera_pitch):
    """Shader, materials, the white GUI texture, the ground and the spawn point."""
    unlit = open(JOINTS).read()
    start = unlit.index("object 110 Shader")
    end = unlit.index("object 111 Material")
    s.out.append(unlit[start:end].rstrip("\n"))
    for mid, name, color in ((111, "Grey", (0.5, 0.5, 0.5, 1)), (112, "Red", (1, 0, 0, 1)),
                             (113, "Blue", (0, 0, 1, 1)), (114, "Green", (0, 1, 0, 1)),
                             (115, "Yellow", (1, 0.8, 0, 1))):
        s.w("object %d Material" % mid, '  string m_Name "%s"' % name, "  pptr m_Shader 0 110",
            "  int32 m_ShaderKeywords 0", "  int32 m_CustomRenderQueue -1", "  int32 m_TexEnvs 0",
            "  int32 m_Floats 0", "  int32 m_Colors 1", '  string first "_Color"',
            "  color second %s" % " ".join(fmt(float(v)) for v in color))
    s.comment("A 4 x 4 white texture for the on-screen controls.")
    s.w("object 116 Texture2D", '  string m_Name "White"', "  int32 m_Width 4", "  int32 m_Height 4",
        "  int32 m_CompleteImageSize 64", "  int32 m_TextureFormat 4", "  bool m_MipMap 0", "  bool m_IsReadable 0",
        "  bool m_ReadAllowed 1", "  align", "  int32 m_ImageCount 1", "  int32 m_TextureDimension 2",
        "  int32 m_FilterMode 1", "  int32 m_Aniso 1", "  float m_MipBias 0", "  int32 m_WrapMode 1",
        "  int32 m_LightmapFormat 0", "  int32 m_ColorSpace 0", "  int32 imageData 64",
        "  bytes imageBytes " + "ff" * 64, "  align")
    s.comment("The ground: the cube scaled to 20 x 0.5 x 20, its top at y 0.")
    s.game_object(210, "Ground", [(4, 211), (33, 212), (23, 213), (65, 214)])
    s.transform(211, 210, position=(0, -0.25, 0), scale=(20, 0.5, 20))
    s.mesh(212, 213, 210, CUBE, 111)
    s.box(214, 210)
    s.comment("Where the player starts.")
    s.game_object(220, "PlayerSpawn", [(4, 221)])
    s.transform(221, 220, position=(0, 1, 0))


def player_body(s, gid, components):
    """The red 1 x 2 x 1 player on layer 2 with its character controller."""
    s.game_object(gid, "Player", components, layer=IGNORE_RAYCAST)


def level0():
    s = Scene()
    s.comment("""The mobile-controls bundle, level 0: a camera at (0, 10, -10) looking at the origin
that clears to black and draws the GUI layer; a grey ground 20 x 0.5 x 20 (top at y 0);
"PlayerSpawn" at (0, 1, 0); a red 1 x 2 x 1 Player on layer 2 with a character
controller (radius 0.5, height 2) and CameraRelativeControl (speed 2, jump speed 16,
driven by the camera's view, turning the empty CameraPivot); two 80 x 80 white sticks
at the view's lower corners (screen pixels (20, 20) and (380, 20) of 480 x 320), the
move stick on the left and the rotate stick on the right; a blue Ball (radius 0.5,
rigid body) at (-4, 0.5, 3) rolled by tilting (RollABall, speed 60). MobileDemo on the
player logs where things are.""")
    s.w("version 9", 'engine "4.6.4p4"', "# The engine's built-in resource file (file 1): cube, sphere.",
        'external "library/vanta default resources"')
    s.out.append(managers())
    joystick = s.script("Joystick", SA)
    control = s.script("CameraRelativeControl", SA)
    roll = s.script("RollABall", SA)
    demo = s.script("MobileDemo", GAME)
    common(s, (0, 10, -10), 45)
    s.comment("The camera: 60 degrees, at (0, 10, -10) pitched 45 degrees down onto the origin.")
    s.game_object(200, "Camera", [(4, 201), (20, 202), (92, 203)])
    s.transform(201, 200, position=(0, 10, -10), rotation=quat_x(45))
    s.camera(202, 200)
    s.gui_layer(203, 200)
    s.comment("The empty pivot the rotate stick turns.")
    s.game_object(230, "CameraPivot", [(4, 231)])
    s.transform(231, 230)
    s.comment("The player: the cube scaled to 1 x 2 x 1 (red), standing on the ground.")
    player_body(s, 240, [(4, 241), (33, 242), (23, 243), (143, 244), (114, 245), (114, 246)])
    s.transform(241, 240, position=(0, 1.05, 0), scale=(1, 2, 1))
    s.mesh(242, 243, 240, CUBE, 112)
    s.controller(244, 240)
    s.behaviour(245, 240, control, [
        "pptr moveJoystick 0 252", "pptr rotateJoystick 0 262", "pptr cameraPivot 0 231",
        "pptr cameraTransform 0 201", "float speed 2", "float jumpSpeed 16", "float inAirMultiplier 0.25",
        "float rotationSpeed.x 50", "float rotationSpeed.y 25"])
    s.behaviour(246, 240, demo)
    for gid, name, x in ((250, "MoveStick", 20), (260, "RotateStick", 380)):
        s.comment("The %s: a white GUI texture resting at pixels (%d, 20)-(%d, 100)." % (name, x, x + 80))
        s.game_object(gid, name, [(4, gid + 1), (131, gid + 3), (114, gid + 2)])
        s.transform(gid + 1, gid, scale=(0, 0, 0))
        s.behaviour(gid + 2, gid, joystick, [
            "bool touchPad 0", "align", "color touchZone 0 0 0 0", "float deadZone.x 0", "float deadZone.y 0",
            "bool normalize 0", "align", "float position.x 0", "float position.y 0", "int32 tapCount 0"])
        s.gui_texture(gid + 3, gid, 116, (x, 20, 80, 80))
    s.comment("The ball: the sphere (radius 0.5, blue) with a rigid body, on the ground at (-4, 0.5, 3).")
    s.game_object(270, "Ball", [(4, 271), (33, 272), (23, 273), (135, 274), (54, 275), (114, 276)])
    s.transform(271, 270, position=(-4, 0.5, 3))
    s.mesh(272, 273, 270, SPHERE, 113)
    s.sphere(274, 270, 0.5)
    s.body(275, 270)
    s.behaviour(276, 270, roll, ["float tilt.x 0", "float tilt.y 0", "float tilt.z 0", "float speed 60"])
    return s.text()


def level1():
    s = Scene()
    s.comment("""The mobile-controls bundle, level 1 (file level0): the player steered by tap control
(speed 3, jump speed 16, pinch zoom on with epsilon 5 and rate 0.05, twist on); its
camera at local (0, 4, -8) under CameraPivot (a child of the player, kept between -10
and 30 degrees about x), facing the player, with a zoom whose origin is the player; a
MapCamera in the top-right quarter (depth 1) looking down from y 30 with its near plane
on ClipPlane at y 5; a white jump button at the view's lower right. The ground and
"PlayerSpawn" as on level 0.""")
    s.w("version 9", 'engine "4.6.4p4"', 'external "library/vanta default resources"')
    tap = s.script("tapcontrol", SA)
    zoom = s.script("ZoomCamera", SA)
    oblique = s.script("ObliqueNear", SA)
    constraint = s.script("RotationConstraint", SA)
    demo = s.script("MobileDemo", GAME)
    common(s, (0, 10, -10), 45)
    s.comment("The player with tap control and the demo script; the pivot is its child.")
    player_body(s, 240, [(4, 241), (33, 242), (23, 243), (143, 244), (114, 245), (114, 246)])
    s.transform(241, 240, position=(0, 1.05, 0), children=(231,))
    s.mesh(242, 243, 240, CUBE, 112)
    s.controller(244, 240)
    s.behaviour(245, 240, tap, [
        "pptr cameraObject 0 200", "pptr cameraPivot 0 231", "pptr jumpButton 0 253", "float speed 3",
        "float jumpSpeed 16", "float inAirMultiplier 0.25", "float minimumDistanceToMove 1",
        "float minimumTimeUntilMove 0.25", "bool zoomEnabled 1", "align", "float zoomEpsilon 5",
        "float zoomRate 0.05", "bool rotateEnabled 1", "align", "float rotateEpsilon 1"])
    s.behaviour(246, 240, demo)
    s.comment("The pivot, kept between -10 and 30 degrees about its x axis.")
    s.game_object(230, "CameraPivot", [(4, 231), (114, 232)])
    s.transform(231, 230, children=(201,), father=241)
    s.behaviour(232, 230, constraint, ["int32 axis 0", "float min -10", "float max 30"])
    s.comment("The camera at local (0, 4, -8), pitched 26.57 degrees down onto the player, with the GUI layer.")
    s.game_object(200, "Camera", [(4, 201), (20, 202), (92, 203), (114, 204)])
    s.transform(201, 200, position=(0, 4, -8), rotation=quat_x(26.565051), father=231)
    s.camera(202, 200, depth=0.0)
    s.gui_layer(203, 200)
    s.behaviour(204, 200, zoom, ["pptr origin 0 241", "float zoom 0", "float zoomMin -5", "float zoomMax 5",
                                 "float seekTime 1", "bool smoothZoomIn 0", "align"])
    s.comment("The map camera: top-right quarter, above the origin looking straight down.")
    s.game_object(280, "MapCamera", [(4, 281), (20, 282), (114, 283)])
    s.transform(281, 280, position=(0, 30, 0), rotation=quat_x(90))
    s.camera(282, 280, rect=(0.5, 0.5, 0.5, 0.5), depth=1.0)
    s.behaviour(283, 280, oblique, ["pptr plane 0 291"])
    s.game_object(290, "ClipPlane", [(4, 291)])
    s.transform(291, 290, position=(0, 5, 0))
    s.comment("The jump button: a white GUI texture at pixels (400, 20)-(460, 80).")
    s.game_object(250, "JumpButton", [(4, 251), (131, 253)])
    s.transform(251, 250, scale=(0, 0, 0))
    s.gui_texture(253, 250, 116, (400, 20, 60, 60))
    return s.text()


def level2():
    s = Scene()
    s.comment("""The mobile-controls bundle, level 2 (file level1): the camera helpers. A camera at
(0, 6, -8) looking at the origin drags bodies with the pointer; a green 1 x 1 x 1 Crate
(box collider, rigid body of mass 1) on the ground at the origin; around it a Watcher
turning toward it, a Trailer 3 behind and 2 above it, an Orbiter 4 from it, a Shadow on
it and a Marker easing toward it in x and y (small yellow cubes); a Spark that goes after
2 s and sets its child Ember free; a blue Water tile whose texture scrolls with the time
and a red Lava tile whose texture creeps; the empty texture component on the ground.
MobileDemo on the camera logs what happened.""")
    s.w("version 9", 'engine "4.6.4p4"', 'external "library/vanta default resources"')
    drag = s.script("DragRigidbody", SA)
    look = s.script("SmoothLookAt", SA)
    follow = s.script("SmoothFollow", SA)
    orbit = s.script("MouseOrbit", SA)
    copy = s.script("FollowTransform", SA)
    follow2d = s.script("SmoothFollow2D", SA)
    timed = s.script("TimedObjectDestructor", SA)
    scroll = s.script("ScrollUV", SA)
    animate = s.script("AnimateTexture", SA)
    empty = s.script("texture", SA)
    demo = s.script("MobileDemo", GAME)
    common(s, (0, 6, -8), 36.87)
    # The tiles' shader declares a main texture, whose offset the scrollers move.
    unlit = "\n".join(s.out)
    s.w("object 117 Shader", '  string m_Name "Demo-UnlitScrolled.shader"', '  string m_Script "Shader \\"Demo/Unlit Scrolled\\" '
        '{\\n    Properties { _MainTex (\\"Base\\", 2D) = \\"white\\" {} _Color (\\"Color\\", Color) = (1, 1, 1, 1) }'
        + unlit[unlit.index("SubShader"):unlit.index('Fallback Off')] + 'Fallback Off\\n}\\n"',
        '  string m_PathName ""', "  int32 m_Dependencies 0", "  bool m_ShaderIsBaked 0", "  align")
    for mid, name, color in ((118, "Water", (0.2, 0.4, 1, 1)), (119, "Lava", (1, 0.3, 0, 1))):
        s.w("object %d Material" % mid, '  string m_Name "%s"' % name, "  pptr m_Shader 0 117",
            "  int32 m_ShaderKeywords 0", "  int32 m_CustomRenderQueue -1", "  int32 m_TexEnvs 1",
            '  string first "_MainTex"', "  pptr m_Texture 0 116", "  float scale.x 1", "  float scale.y 1",
            "  float offset.x 0", "  float offset.y 0", "  int32 m_Floats 0", "  int32 m_Colors 1",
            '  string first "_Color"', "  color second %s" % " ".join(fmt(float(v)) for v in color))
    # The ground carries the empty component.
    ground = s.out.index("object 210 GameObject")
    s.out[ground + 1] = "  int32 m_Component 5"
    s.out.insert(ground + 10, "  int32 first 114")
    s.out.insert(ground + 11, "  pptr second 0 215")
    s.behaviour(215, 210, empty)
    s.comment("The camera at (0, 6, -8) pitched 36.87 degrees down onto the origin, with the dragger and the demo.")
    s.game_object(200, "Camera", [(4, 201), (20, 202), (114, 203), (114, 204)])
    s.transform(201, 200, position=(0, 6, -8), rotation=quat_x(36.869898))
    s.camera(202, 200)
    s.behaviour(203, 200, drag, ["float spring 50", "float damper 5", "float drag 10", "float angularDrag 5",
                                 "float distance 0.2", "bool attachToCenterOfMass 0", "align"])
    s.behaviour(204, 200, demo)
    s.comment("The crate: green, 1 x 1 x 1, a rigid body of mass 1 on the ground.")
    s.game_object(300, "Crate", [(4, 301), (33, 302), (23, 303), (65, 304), (54, 305)])
    s.transform(301, 300, position=(0, 0.5, 0))
    s.mesh(302, 303, 300, CUBE, 114)
    s.box(304, 300)
    s.body(305, 300)
    followers = (
        (310, "Watcher", (-3, 1, 2), look, ["pptr target 0 301", "float damping 6", "bool smooth 1", "align"]),
        (320, "Trailer", (0, 2, -3), follow, ["pptr target 0 301", "float distance 3", "float height 2",
                                              "float heightDamping 2", "float rotationDamping 3"]),
        (330, "Orbiter", (0, 3, 4), orbit, ["pptr target 0 301", "float distance 4", "float xSpeed 250",
                                            "float ySpeed 120", "int32 yMinLimit -20", "int32 yMaxLimit 80"]),
        (340, "Shadow", (0, 0.5, 0), copy, ["pptr targetTransform 0 301", "bool faceForward 0", "align"]),
        (350, "Marker", (2, 3, 3), follow2d, ["pptr target 0 301", "float smoothTime 0.3"]),
    )
    for gid, name, at, script, fields in followers:
        s.comment("%s: a small yellow cube." % name)
        s.game_object(gid, name, [(4, gid + 1), (33, gid + 2), (23, gid + 3), (114, gid + 4)])
        s.transform(gid + 1, gid, position=at, scale=(0.3, 0.3, 0.3))
        s.mesh(gid + 2, gid + 3, gid, CUBE, 115)
        s.behaviour(gid + 4, gid, script, fields)
    s.comment("The spark (gone after 2 s, its children set free) and its child Ember.")
    s.game_object(360, "Spark", [(4, 361), (114, 362)])
    s.transform(361, 360, position=(3, 1, -2), children=(371,))
    s.behaviour(362, 360, timed, ["float timeOut 2", "bool detachChildren 1", "align"])
    s.game_object(370, "Ember", [(4, 371), (33, 372), (23, 373)])
    s.transform(371, 370, position=(0, 0.5, 0), scale=(0.2, 0.2, 0.2), father=361)
    s.mesh(372, 373, 370, CUBE, 112)
    for gid, name, at, material, script, fields in (
            (380, "Water", (-4, 0.01, -2), 118, scroll, ["float scrollSpeed_X 0.5", "float scrollSpeed_Y 0.5"]),
            (390, "Lava", (4, 0.01, 2), 119, animate, ["float scrollSpeed 0.5", "float offset 0"])):
        s.comment("The %s tile: a flat 2 x 2 slab." % name)
        s.game_object(gid, name, [(4, gid + 1), (33, gid + 2), (23, gid + 3), (114, gid + 4)])
        s.transform(gid + 1, gid, position=at, scale=(2, 0.02, 2))
        s.mesh(gid + 2, gid + 3, gid, CUBE, material)
        s.behaviour(gid + 4, gid, script, fields)
    return s.text()


if __name__ == "__main__":
    with open(os.path.join(HERE, "level2.txt"), "w") as f:
        f.write(level2())
    with open(os.path.join(HERE, "mainData.txt"), "w") as f:
        f.write(level0())
    with open(os.path.join(HERE, "level1.txt"), "w") as f:
        f.write(level1())
